#pragma once
// The conference table: one row per message conference (or per message file
// of a list), with its number, its name and its counters. A search walks the
// table circularly from a cursor that the searching phase owns.
//
// A table has one of two forms. The DOS form is the DOS program's table: 256
// rows, numbers of at most 4 digits and names of at most 19 bytes, compared
// and shown as numberValue's signed 16-bit values. The whole form is the walk
// modes' table for the packets of today's hubs: a row per conference of the
// control file however many there are, followed by its end row, numbers up to
// 65535 and names of up to 64 bytes, the numbers shown and ordered as the
// unsigned 16-bit numbers of the message headers.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "model/counts.h"
#include "platform/fixed_text.h"

/// The rows of a DOS table.
constexpr std::size_t kConferenceRows = 256;

/// The longest number and name a DOS table keeps.
constexpr std::size_t kDosNumberDigits = 4;
constexpr std::size_t kDosNameLength = 19;

/// The highest conference number: the headers hold the number in 16 bits.
constexpr std::uint32_t kHighestConferenceNumber = 65535;
/// The longest name a whole table keeps.
constexpr std::size_t kWholeNameLength = 64;

/// A row's number text: the DOS table's 4 digits, or a whole table's 5.
using ConferenceNumberText = FixedText<6>;
/// A row's name: the DOS table's 19 bytes, or a whole table's 64.
using ConferenceNameText = FixedText<kWholeNameLength + 1>;

/// A row's scanRow before the scan has given it one.
constexpr std::uint32_t kNoScanRow = 0xFFFFFFFF;

/// One conference.
struct ConferenceRecord {
  FixedText<5> mappedNumber;    // the local number a network mapping gave the row
  ConferenceNumberText number;  // decimal digits
  ConferenceNameText name;      // an empty name marks the end row
  Counts counts;
  /// The row's place in the table during the scan. It moves with the row when
  /// the rows are renumbered and sorted afterwards, as the counters do, so a
  /// record kept beside the table by scan row (the program census) finds its
  /// row again.
  std::uint32_t scanRow = kNoScanRow;
};

/// The value of a number text: white space skipped, one sign, digits up to the
/// first other byte, no digits giving 0; a signed 16-bit value that wraps.
std::int16_t numberValue(std::string_view text);

/// The two forms of a table.
enum class TableForm : std::uint8_t {
  Dos,    // 256 rows, 4-digit numbers, 19-byte names, signed numbers
  Whole,  // every conference, numbers 0 to 65535, 64-byte names, unsigned numbers
};

/// The number a row's text stands for, as the reports show it and the rows
/// are ordered by: numberValue in a DOS table, its unsigned 16 bits in a
/// whole one (65000, not -536).
inline std::int32_t shownNumber(TableForm form, std::string_view text) {
  std::int16_t value = numberValue(text);
  return form == TableForm::Whole ? std::int32_t{static_cast<std::uint16_t>(value)} : std::int32_t{value};
}

/// Where a search stands: one row of the table. Each phase that searches the
/// table owns one, on the first row when it starts.
struct RowCursor {
  std::size_t row = 0;
};

/// The rows. The used rows run from the first row up to the first row whose
/// name is empty (the end row), or through all rows.
class ConferenceTable {
 public:
  /// A DOS table: 256 rows, all zero.
  ConferenceTable() : rows_(kConferenceRows) {}

  /// A whole table of these rows, in this order, and an end row after them.
  static ConferenceTable whole(std::vector<ConferenceRecord> rows);

  TableForm form() const { return form_; }
  /// The rows there are, the end row of a whole table included.
  std::size_t rowCount() const { return rows_.size(); }

  ConferenceRecord& row(std::size_t index) { return rows_[index]; }
  const ConferenceRecord& row(std::size_t index) const { return rows_[index]; }

  /// True for a row whose name is empty.
  bool isEndRow(std::size_t index) const { return rows_[index].name.empty(); }
  /// The number of used rows (the index of the end row, or all rows).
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
  std::vector<ConferenceRecord> rows_;
  TableForm form_ = TableForm::Dos;
};

/// The shown number of a row of the table.
inline std::int32_t shownNumber(const ConferenceTable& table, const ConferenceRecord& row) {
  return shownNumber(table.form(), row.number.view());
}

/// The nine counters summed over the used rows (wrapping 32-bit sums).
GrandTotals sumOfUsedRows(const ConferenceTable& table);

/// The counters of every row and the grand totals as they stood at one point
/// of the run (this run's counts, before the history merge).
struct TableCounts {
  std::vector<Counts> rows;  // one per row of the table
  GrandTotals totals;
};

/// A copy of the table's counters and the totals.
TableCounts countsOf(const ConferenceTable& table, const GrandTotals& totals);

template <typename Match>
bool ConferenceTable::findFrom(RowCursor& cursor, Match&& match) const {
  const std::size_t rows = rows_.size();
  std::size_t& at = cursor.row;
  if (at >= rows) at = 0;
  int wraps = 0;
  for (;;) {
    if (match(rows_[at])) return true;
    bool lastRow = at + 1 >= rows;
    if (lastRow || isEndRow(at + 1)) {
      at = 0;
      if (++wraps > 2) return false;
    } else {
      ++at;
    }
  }
}
