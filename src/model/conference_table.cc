/*
 * Reads number texts and keeps the extent of the conference table. The used rows end at the first
 * empty name, and the sums and the searches both rely on that end row, so filling a table must
 * leave one unless every row is used.
 */
#include "model/conference_table.h"

#include <algorithm>
#include <utility>

#include "platform/ascii.h"
#include "platform/wrapping.h"

// The value is cut to 16 bits at each digit: "70000" gives 4464, and "65000" gives -536 once
// signed. After "+-5" the second sign is no digit, so the result is 0.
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
    value = static_cast<std::uint16_t>(value * 10u + static_cast<unsigned>(text[i] - '0'));
    ++i;
  }
  if (negative) value = static_cast<std::uint16_t>(0u - value);
  return static_cast<std::int16_t>(value);
}

ConferenceTable ConferenceTable::whole(std::vector<ConferenceRecord> rows) {
  ConferenceTable table;
  // Even a table of no conferences has this one row, which findFrom needs since it looks at a row
  // before testing for the end.
  rows.emplace_back();  // the end row
  table.rows_ = std::move(rows);
  table.form_ = TableForm::Whole;
  return table;
}

std::size_t ConferenceTable::usedCount() const {
  std::size_t n = 0;
  while (n < rows_.size() && !isEndRow(n)) ++n;
  return n;
}

void ConferenceTable::endAfter(std::size_t filled) {
  if (filled >= rows_.size()) return;
  // The counters and scan place of this row stay as they were.
  rows_[filled].number.clear();
  rows_[filled].name.clear();
}

// The number of rows and the form are kept.
void ConferenceTable::clear() { std::fill(rows_.begin(), rows_.end(), ConferenceRecord{}); }

TableCounts countsOf(const ConferenceTable& table, const GrandTotals& totals) {
  TableCounts copy;
  copy.rows.reserve(table.rowCount());
  // The end row is copied too, so that indexes match the table's.
  for (std::size_t i = 0; i < table.rowCount(); ++i) copy.rows.push_back(table.row(i).counts);
  copy.totals = totals;
  return copy;
}

GrandTotals sumOfUsedRows(const ConferenceTable& table) {
  GrandTotals sums;
  std::size_t used = table.usedCount();
  for (std::size_t i = 0; i < used; ++i) {
    for (Counter counter : kAllCounters) sums[counter] = wrapAdd(sums[counter], table.row(i).counts[counter]);
  }
  return sums;
}
