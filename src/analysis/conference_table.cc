/*
 * Turns number texts into wrapping 16-bit values, reaches a row's counters by index, and moves the
 * table's cursor without leaving its 256 rows.
 */
#include "analysis/conference_table.h"

#include "platform/ascii.h"

std::int32_t* counterAt(ConferenceRecord& row, std::size_t index) {
  // The order here fixes which counter each index means; index must be below kCounterCount, as
  // nothing checks it.
  std::int32_t* counters[kCounterCount] = {&row.ezReaderCount, &row.qMailCount,    &row.relayMailCount,
                                           &row.proDoorCount,  &row.pcBoardCount,  &row.qNetCount,
                                           &row.relayNetCount, &row.unknownCount, &row.messageCount};
  return counters[index];
}

std::int32_t counterAt(const ConferenceRecord& row, std::size_t index) {
  return *counterAt(const_cast<ConferenceRecord&>(row), index);
}

std::int16_t numberValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isAsciiSpace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  std::uint16_t value = 0;
  while (i < text.size() && isAsciiDigit(static_cast<unsigned char>(text[i]))) {
    // The cast drops all but the low 16 bits at each digit: "65537" gives 1, and "40000" stays
    // 40000 here but returns as -25536.
    value = static_cast<std::uint16_t>(value * 10u + static_cast<unsigned>(text[i] - '0'));
    ++i;
  }
  if (negative) value = static_cast<std::uint16_t>(0u - value);
  return static_cast<std::int16_t>(value);
}

bool ConferenceTable::advance() {
  if (current_ + 1 >= kConferenceRows) return false;
  ++current_;
  return true;
}

std::size_t ConferenceTable::usedCount() const {
  std::size_t n = 0;
  while (n < kConferenceRows && !isEndRow(n)) ++n;
  // An empty name in row 3 gives 3, whatever the later rows hold.
  return n;
}

void ConferenceTable::clear() {
  rows_.fill(ConferenceRecord{});
  current_ = 0;
}
