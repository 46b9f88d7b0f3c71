#pragma once
// The conference table: one row per message conference (or per message file
// of a list), with its number, its name and the nine counters, and the cursor
// that every phase shares.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/fixed_text.h"

/// One conference.
struct ConferenceRecord {
  FixedText<5> mappedNumber;
  FixedText<5> number;
  FixedText<20> name;
  std::int32_t ezReaderCount = 0;
  std::int32_t qMailCount = 0;
  std::int32_t relayMailCount = 0;
  std::int32_t proDoorCount = 0;
  std::int32_t pcBoardCount = 0;
  std::int32_t qNetCount = 0;
  std::int32_t relayNetCount = 0;
  std::int32_t unknownCount = 0;
  std::int32_t messageCount = 0;
};

/// The nine counters of a row, in record order (ezReaderCount ... messageCount).
constexpr std::size_t kCounterCount = 9;
std::int32_t* counterAt(ConferenceRecord& row, std::size_t index);
std::int32_t counterAt(const ConferenceRecord& row, std::size_t index);

/// The value of a number text: white space skipped, one sign, digits up to the
/// first other byte, no digits giving 0; a signed 16-bit value that wraps.
std::int16_t numberValue(std::string_view text);

constexpr std::size_t kConferenceRows = 256;

/// 256 rows and the current row. The used rows run from the first row up to
/// the first row whose name is empty (the end row), or through all 256.
class ConferenceTable {
 public:
  ConferenceRecord& row(std::size_t index) { return rows_[index]; }
  const ConferenceRecord& row(std::size_t index) const { return rows_[index]; }

  std::size_t currentIndex() const { return current_; }
  ConferenceRecord& current() { return rows_[current_]; }
  void reset() { current_ = 0; }
  /// Moves to the next row; false (and no move) on the last row.
  bool advance();
  void setCurrent(std::size_t index) { current_ = index < kConferenceRows ? index : 0; }

  /// True for a row whose name is empty.
  bool isEndRow(std::size_t index) const { return rows_[index].name.empty(); }
  /// The number of used rows (the index of the end row, or 256).
  std::size_t usedCount() const;

  /// The circular search from the current row: true with the current row on
  /// the match, or false with the current row on the first row.
  template <typename Match>
  bool findFromCurrent(Match&& match);

  /// Every row back to its start state (all zero) and the cursor on the first row.
  void clear();

 private:
  std::array<ConferenceRecord, kConferenceRows> rows_{};
  std::size_t current_ = 0;
};

template <typename Match>
bool ConferenceTable::findFromCurrent(Match&& match) {
  int wraps = 0;
  for (;;) {
    if (match(static_cast<const ConferenceRecord&>(rows_[current_]))) return true;
    bool lastRow = current_ + 1 >= kConferenceRows;
    if (lastRow || isEndRow(current_ + 1)) {
      current_ = 0;
      if (++wraps > 2) return false;
    } else {
      ++current_;
    }
  }
}
