#pragma once
// The mark lines of the program census: the line that a mail reader, a door
// or a BBS appends to a message, naming itself.
//
// A mark line begins, after optional spaces, with a mark: 0xFE (■), "* ",
// "--- " or "~~~ ". After the mark and its spaces come the program's name,
// one or two words of which the first begins with a letter, then its
// version: a word that begins with a digit, or with v or V and a digit
// ("* OLX 2.2 * ...", "--- MultiMail/Linux v0.52"). A name between two 0xFE
// marks counts too, without a version ("■ Synchronet ■ ..."). A line whose
// mark is followed by "Origin:" is a FidoNet origin, no program.
//
// One program is one name: the version is not part of it, trademark signs
// ("(tm)", "(R)") are dropped, and so is a platform after a slash
// ("MultiMail/Linux" and "MultiMail/Win" are MultiMail, "DeLuxe²/386" is
// DeLuxe²). Names are cut to kProgramNameLength characters. Some names are
// relay and network software (PostLink, RoseMail and its RNet, QNet, ...):
// their lines are relay tags.
//
// The sysop's forms (ProgramMark= lines) are tried first, in their order: a
// line that begins, after its spaces, with a form's text (ASCII letters
// compared without regard to case) names the form's program, or no program
// when the form's name is empty.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "model/options.h"
#include "platform/byte_set.h"

/// What one line of a message says about the program that wrote it.
struct MarkLine {
  enum class Kind { None, Program, RelayTag };
  Kind kind = Kind::None;
  ProgramName name;
};

/// Reads mark lines by the built-in rules and the sysop's forms.
class MarkLineReader {
 public:
  /// The bytes of a line after its blanks that are looked at; the rest
  /// cannot change the answer.
  static constexpr std::size_t kLookedAt = 160;

  explicit MarkLineReader(std::span<const ProgramMarkForm> forms = {});

  /// The line's bytes, without its line end.
  MarkLine read(std::string_view line) const;
  /// The same; `seen` tells how many of the line's first bytes the answer
  /// depends on (the line's size plus one: its end too).
  MarkLine read(std::string_view line, std::size_t& seen) const;

  /// True when a line whose first byte after its spaces is `c` can be a mark
  /// line (a mark's first byte, or the first byte of a sysop's form).
  bool mayStartMarkLine(unsigned char c) const { return lineStarts_.has(c); }
  /// Those bytes.
  const ByteSet& lineStarts() const { return lineStarts_; }

 private:
  std::span<const ProgramMarkForm> forms_;
  ByteSet lineStarts_;
};

/// The answers of one reader for lines met lately, for one thread. An answer
/// depends on a line's first bytes only (the mark and the program's name,
/// not the quiplet after them): the next line that begins with the same
/// bytes is answered again without being read.
class MarkLineMemo {
 public:
  /// The most bytes an answer kept may depend on.
  static constexpr std::size_t kMostBytes = 32;

  /// reader.read(line), from the lines met lately where it can be; valid
  /// until the next read.
  const MarkLine& read(const MarkLineReader& reader, std::string_view line);

 private:
  static constexpr std::size_t kWords = kMostBytes / 8;
  using Words = std::array<std::uint64_t, kWords>;
  struct Entry {
    Words bytes{};           // the first bytes the answer depends on, zeros after them
    Words mask{};            // which of the bytes those are
    std::size_t length = 0;  // how many
    bool wholeLine = false;  // the answer depends on the line ending there too
    MarkLine answer;
  };
  static constexpr std::size_t kWays = 4;
  struct Set {
    std::array<Entry, kWays> entries{};
    std::size_t used = 0;  // entries filled, then the next to replace
  };
  std::array<Set, 64> sets_{};
  MarkLine unkept_;  // the last answer that could not be kept
};

/// The name the census counts for a program as a line writes it: without
/// trademark signs and without a platform after a slash.
ProgramName programNameOf(std::string_view written);

/// True for the names of relay and network software (compared without regard to case).
bool isRelayProgram(std::string_view name);
