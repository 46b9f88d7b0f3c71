#pragma once
// The definition of the census's reading of one message, for the file that
// compiles it for a view (the scan compiles it for its message view);
// everyone else includes program_tally.h.

#include <algorithm>
#include <cstddef>

#include "marks/program_tally.h"

template <MessageTextView View>
MessagePrograms readMessagePrograms(const View& text, const MarkLineReader& reader) {
  constexpr unsigned char kLineEnd = 0xE3;
  auto isBlank = [](unsigned char c) { return c == ' ' || c == '\t'; };
  MessagePrograms message;
  const std::size_t size = text.size();
  // Only a line whose first byte after its blanks can start a mark line is
  // read: those bytes are searched for, and a line is read where one stands
  // first. `line` is always where a line starts.
  for (std::size_t line = 0; line < size;) {
    std::size_t found = nextByteOf(text, line, reader.lineStarts());
    if (found >= size) break;
    std::size_t first = found;
    while (first > line && isBlank(text.at(static_cast<std::ptrdiff_t>(first) - 1))) --first;
    bool startsItsLine = first == 0 || text.at(static_cast<std::ptrdiff_t>(first) - 1) == kLineEnd;
    std::size_t end = nextLineEnd(text, found);
    if (startsItsLine) {
      MarkLine mark = reader.read(text.text(found, std::min(end - found, MarkLineReader::kLookedAt)));
      if (mark.kind == MarkLine::Kind::Program && message.program.empty()) {
        message.program = mark.name;
      } else if (mark.kind != MarkLine::Kind::None) {
        message.addTag(mark.name);
      }
    }
    line = end + 1;
  }
  return message;
}
