#pragma once
// A JSON document written as it goes into a text file: members and elements
// with their commas, nested blocks indented by two spaces, small objects on
// one line. Texts are texts from outside (or the program's own ASCII) and
// come out as Unicode with every control character escaped.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/counts.h"
#include "platform/files.h"

/// A text from outside as a JSON string: its characters (UTF-8 when it
/// already is, else code page 437) with '"', '\', every control character
/// (C0, DEL, C1), U+2028 and U+2029 escaped, so the document is also safe
/// inside a script.
std::string jsonString(std::string_view text);

/// The name of a counter in the document ("ezReader" ... "messages").
std::string_view jsonCounterName(Counter counter);

/// One document being written; the key is left out for array elements and
/// for the outermost object.
class JsonWriter {
 public:
  explicit JsonWriter(TextOutputFile& file) : file_(file) {}

  /// An object; `oneLine` keeps it and everything in it on one line.
  void beginObject(std::string_view key = {}, bool oneLine = false) { open(key, '{', oneLine); }
  void endObject() { close('}'); }
  void beginArray(std::string_view key = {}) { open(key, '[', false); }
  void endArray() { close(']'); }

  void number(std::string_view key, std::int64_t value);
  void boolean(std::string_view key, bool value);
  void text(std::string_view key, std::string_view value);
  /// The text, or null.
  void optionalText(std::string_view key, const std::optional<std::string>& value);
  void null(std::string_view key);
  /// The nine counters, by their names, as one object on one line.
  void counts(std::string_view key, const Counts& counts);

  /// The line end after the outermost value.
  void finish() { file_.write("\n"); }

 private:
  struct Level {
    bool oneLine;
    bool empty = true;
  };

  void startEntry(std::string_view key);
  void member(std::string_view key, const std::string& value);
  void open(std::string_view key, char bracket, bool oneLine);
  void close(char bracket);
  void newLine(std::size_t depth);

  TextOutputFile& file_;
  std::array<Level, 8> levels_{};  // the blocks open, the outermost first
  std::size_t depth_ = 0;
};
