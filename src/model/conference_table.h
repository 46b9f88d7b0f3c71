#pragma once
// The conference table: one row per message conference (or per message file
// of a list), with its number, its name and its counters. A search walks the
// table circularly from a cursor that the searching phase owns.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/counts.h"
#include "platform/fixed_text.h"

/// A row's scanRow before the scan has given it one.
constexpr std::uint16_t kNoScanRow = 0xFFFF;

/// One conference.
struct ConferenceRecord {
  FixedText<5> mappedNumber;  // the local number a network mapping gave the row
  FixedText<5> number;        // decimal digits, at most 4
  FixedText<20> name;         // an empty name marks the end row
  Counts counts;
  /// The row's place in the table during the scan. It moves with the row when
  /// the rows are renumbered and sorted afterwards, as the counters do, so a
  /// record kept beside the table by scan row (the program census) finds its
  /// row again.
  std::uint16_t scanRow = kNoScanRow;
};

/// The value of a number text: white space skipped, one sign, digits up to the
/// first other byte, no digits giving 0; a signed 16-bit value that wraps.
std::int16_t numberValue(std::string_view text);

constexpr std::size_t kConferenceRows = 256;

/// Where a search stands: one row of the table. Each phase that searches the
/// table owns one, on the first row when it starts.
struct RowCursor {
  std::size_t row = 0;
};

/// 256 rows. The used rows run from the first row up to the first row whose
/// name is empty (the end row), or through all 256.
class ConferenceTable {
 public:
  ConferenceRecord& row(std::size_t index) { return rows_[index]; }
  const ConferenceRecord& row(std::size_t index) const { return rows_[index]; }

  /// True for a row whose name is empty.
  bool isEndRow(std::size_t index) const { return rows_[index].name.empty(); }
  /// The number of used rows (the index of the end row, or 256).
  std::size_t usedCount() const;

  /// The circular search from the cursor's row: true with the cursor on the
  /// match, or false with the cursor on the first row. The row after the used
  /// rows (or after the last row) is followed by the first row; after the
  /// third time round the search gives up.
  template <typename Match>
  bool findFrom(RowCursor& cursor, Match&& match) const;

  /// A reader has filled the first `filled` rows: the row after them, when
  /// there is one, becomes the end row (empty number and name).
  void endAfter(std::size_t filled);

  /// Every row back to its start state (all zero).
  void clear();

 private:
  std::array<ConferenceRecord, kConferenceRows> rows_{};
};

/// The nine counters summed over the used rows (wrapping 32-bit sums).
GrandTotals sumOfUsedRows(const ConferenceTable& table);

/// The counters of every row and the grand totals as they stood at one point
/// of the run (this run's counts, before the history merge).
struct TableCounts {
  std::array<Counts, kConferenceRows> rows{};
  GrandTotals totals;
};

/// A copy of the table's counters and the totals.
TableCounts countsOf(const ConferenceTable& table, const GrandTotals& totals);

template <typename Match>
bool ConferenceTable::findFrom(RowCursor& cursor, Match&& match) const {
  std::size_t& at = cursor.row;
  if (at >= kConferenceRows) at = 0;
  int wraps = 0;
  for (;;) {
    if (match(rows_[at])) return true;
    bool lastRow = at + 1 >= kConferenceRows;
    if (lastRow || isEndRow(at + 1)) {
      at = 0;
      if (++wraps > 2) return false;
    } else {
      ++at;
    }
  }
}
