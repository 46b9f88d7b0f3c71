#pragma once
// The scan's conference search. The table's circular search from the current
// row gives, for a given current row and a given wanted conference, always
// the same row, since the scan changes only the counters: each answer is
// worked out once through the table's own search and remembered, so a
// message costs one look-up however far its row lies from the last one.

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "model/conference_table.h"

/// Remembered answers of ConferenceTable::findFrom for the scan, which owns
/// this lookup and with it the search's cursor (on the first row at start).
class ConferenceLookup {
 public:
  /// Takes the rows' number values; the rows' numbers and names must not
  /// change while the lookup is used.
  explicit ConferenceLookup(const ConferenceTable& table);

  /// The row the last search found (the first row after a failed one).
  std::size_t currentRow() const { return cursor_.row; }

  /// The row whose number value equals `wanted` (0 to 255), as findFrom
  /// finds it: true with the cursor on the match, false with it on the first row.
  bool findByNumber(unsigned wanted);

  /// The same for any number value (network mode); not remembered.
  bool findByValue(int wanted);

  /// The row whose name equals `name` byte for byte. Answers are remembered
  /// for one name at a time.
  bool findByName(std::string_view name);

 private:
  // A remembered answer: 0 unknown, row + 1 found, kNotFound none.
  static constexpr std::uint16_t kNotFound = 0xFFFF;
  // Moves to a remembered answer, or searches with `match` and remembers it.
  template <typename Match>
  bool answer(std::uint16_t& known, Match&& match);
  std::size_t indexOf(const ConferenceRecord& row) const { return static_cast<std::size_t>(&row - &table_.row(0)); }

  const ConferenceTable& table_;
  RowCursor cursor_;
  std::array<std::int16_t, kConferenceRows> values_{};
  std::unique_ptr<std::uint16_t[]> byNumber_;  // [current row * 256 + wanted]
  std::array<std::uint16_t, kConferenceRows> byName_{};
  std::string name_;
  bool nameKnown_ = false;
};
