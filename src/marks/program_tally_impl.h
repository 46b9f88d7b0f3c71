#pragma once
// The definition of the census's reading of one message, for the file that
// compiles it for a view (the scan compiles it for its message view);
// everyone else includes program_tally.h.

#include <algorithm>
#include <cstddef>

#include "marks/program_tally.h"

template <MessageTextView View>
void readMessagePrograms(const View& text, const MarkLineReader& reader, MarkLineMemo& memo, MessagePrograms& message) {
  constexpr unsigned char kLineEnd = 0xE3;
  auto isBlank = [](unsigned char c) { return c == ' ' || c == '\t'; };
  message.program.clear();
  message.tagCount = 0;
  const std::size_t size = text.size();
  // Only a line whose first byte after its blanks can start a mark line is
  // read: those bytes are searched for where a line may begin (after a line
  // end or a blank), a batch at a time, and a line is read where one stands
  // first.
  constexpr std::size_t kBatch = 16;
  std::uint32_t starts[kBatch];
  std::size_t batch = 0, next = 0, searched = 0;
  bool more = true;
  for (std::size_t from = 0; from < size;) {
    if (next == batch) {
      if (!more) break;
      batch = lineStartsOf(text, std::max(from, searched), reader.lineStarts(), starts, kBatch);
      next = 0;
      more = batch == kBatch;
      if (batch == 0) break;
      searched = starts[batch - 1] + std::size_t{1};
    }
    const std::size_t found = starts[next++];
    if (found < from) continue;
    std::size_t first = found;
    while (first > 0 && isBlank(text.at(static_cast<std::ptrdiff_t>(first) - 1))) --first;
    if (first != 0 && text.at(static_cast<std::ptrdiff_t>(first) - 1) != kLineEnd) {
      from = found + 1;
      continue;
    }
    // The bytes of the line that are looked at, up to its end.
    std::string_view line = text.text(found, std::min(size - found, MarkLineReader::kLookedAt));
    std::size_t length = std::min(line.find(static_cast<char>(kLineEnd)), line.size());
    const MarkLine& mark = memo.read(reader, line.substr(0, length));
    if (mark.kind == MarkLine::Kind::Program && message.program.empty()) {
      message.program = mark.name;
    } else if (mark.kind != MarkLine::Kind::None) {
      message.addTag(mark.name);
    }
    // Past its end; a line longer than what is looked at holds no other
    // line's start before its end.
    from = found + length + 1;
  }
}
