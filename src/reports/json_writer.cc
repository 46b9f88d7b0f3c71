/*
 * Turns values into JSON text and writes it to the file as the calls come, so their order is the
 * document's order. The typed methods hand a finished value to member(), while open() and close()
 * push and pop a level. Both routes pass through startEntry(), which reads the innermost level to
 * place commas and line breaks. Each opened block must be closed in turn, since nothing here
 * checks the nesting.
 */
#include "reports/json_writer.h"

#include "model/counter_names.h"
#include "platform/text_format.h"
#include "reports/packet_text.h"

std::string jsonString(std::string_view text) {
  std::string out = "\"";
  out.reserve(text.size() + 2);
  forEachCharacter(text, Controls::AsCharacters, BidiControls::Kept, [&out](char32_t c) {
    switch (c) {
      case '"': out += "\\\""; return;
      case '\\': out += "\\\\"; return;
      case '\b': out += "\\b"; return;
      case '\f': out += "\\f"; return;
      case '\n': out += "\\n"; return;
      case '\r': out += "\\r"; return;
      case '\t': out += "\\t"; return;
      default: break;
    }
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029) {
      out += formatText("\\u%04x", static_cast<unsigned>(c));
    } else {
      appendUtf8(out, c);
    }
  });
  out += '"';
  return out;
}

std::string_view jsonCounterName(Counter counter) { return namesOf(counter).jsonKey; }

void JsonWriter::number(std::string_view key, std::int64_t value) { member(key, std::to_string(value)); }

void JsonWriter::boolean(std::string_view key, bool value) { member(key, value ? "true" : "false"); }

void JsonWriter::text(std::string_view key, std::string_view value) { member(key, jsonString(value)); }

void JsonWriter::optionalText(std::string_view key, const std::optional<std::string>& value) {
  // The null is unquoted, which keeps an absent text apart from an empty one, written as "".
  member(key, value ? jsonString(*value) : std::string("null"));
}

void JsonWriter::null(std::string_view key) { member(key, "null"); }

void JsonWriter::counts(std::string_view key, const Counts& counts) {
  beginObject(key, true);
  for (Counter counter : kAllCounters) number(jsonCounterName(counter), counts[counter]);
  endObject();
}

// Before a member or element: the comma after the one before, and its own
// line unless the block is kept on one.
void JsonWriter::startEntry(std::string_view key) {
  // The outermost value has no enclosing level, so it gets neither comma nor line break.
  if (depth_ > 0) {
    Level& level = levels_[depth_ - 1];
    if (!level.empty) file_.write(level.oneLine ? ", " : ",");
    if (!level.oneLine) newLine(depth_);
    level.empty = false;
  }
  if (!key.empty()) {
    file_.write(jsonString(key));
    file_.write(": ");
  }
}

void JsonWriter::member(std::string_view key, const std::string& value) {
  startEntry(key);
  file_.write(value);
}

void JsonWriter::open(std::string_view key, char bracket, bool oneLine) {
  // Must come before the new level is pushed: the comma and indentation belong to the enclosing
  // block.
  startEntry(key);
  file_.write(std::string_view(&bracket, 1));
  bool insideOneLine = depth_ > 0 && levels_[depth_ - 1].oneLine;
  // One-line form passes down to nested blocks. A ninth open block makes at() throw.
  levels_.at(depth_) = Level{oneLine || insideOneLine};
  ++depth_;
}

void JsonWriter::close(char bracket) {
  Level level = levels_[--depth_];
  // An empty block closes at once, as in "[]". Otherwise the bracket lines up with the line that
  // opened the block, because depth_ is already lowered.
  if (!level.empty && !level.oneLine) newLine(depth_);
  file_.write(std::string_view(&bracket, 1));
}

void JsonWriter::newLine(std::size_t depth) {
  file_.write("\n");
  file_.write(std::string(depth * 2, ' '));
}
