// The index of a table's rows by number value against the table's own
// circular search with the same test: for rows a test leaves out, a whole
// table's unsigned numbers, and the first row as an end row.

#include "model/conference_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The search the index stands for: from `from`, a row the test keeps whose
// number has the value.
bool searched(const ConferenceTable& table, ConferenceIndex::RowTest keeps, std::int16_t wanted, std::size_t from,
              std::size_t& row) {
  RowCursor cursor{from};
  bool found = table.findFrom(cursor, [&](const ConferenceRecord& r) {
    return (!keeps || keeps(r)) && numberValue(r.number.view()) == wanted;
  });
  row = cursor.row;
  return found;
}

bool withNumber(const ConferenceRecord& row) { return !row.number.empty(); }

}  // namespace

TEST(ConferenceIndex, FindsWhatTheTablesSearchFindsFromEveryRow) {
  std::vector<ConferenceRecord> rows(8);
  const char* numbers[] = {"65000", "", "3", "-536", "3", "0", "65535", "7"};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i].number = numbers[i];
    rows[i].name = "Row " + std::to_string(i);
  }
  ConferenceTable table = ConferenceTable::whole(rows);
  for (ConferenceIndex::RowTest keeps : {static_cast<ConferenceIndex::RowTest>(nullptr), &withNumber}) {
    const ConferenceIndex index(table, keeps);
    for (int wanted : {65000, -536, 3, 0, -1, 7, 8}) {
      for (std::size_t from = 0; from < rows.size(); ++from) {
        std::size_t expectedRow = 0;
        std::size_t row = 99;
        bool expected = searched(table, keeps, static_cast<std::int16_t>(wanted), from, expectedRow);
        SCOPED_TRACE(std::to_string(wanted) + " from " + std::to_string(from));
        ASSERT_EQ(index.find(static_cast<std::int16_t>(wanted), from, row), expected);
        if (expected) {
          EXPECT_EQ(row, expectedRow);
        }
      }
    }
    EXPECT_FALSE(index.eachValueHasOneRow());  // 65000 and -536, 3 twice
  }
  // The emptied number of row 1 has the value 0 but stands for no conference.
  std::size_t row = 99;
  ASSERT_TRUE(ConferenceIndex(table, &withNumber).find(0, 1, row));
  EXPECT_EQ(row, 5u);
}

TEST(ConferenceIndex, ADosTableWhoseFirstRowEndsItIsSearchedToTheNextEndRow) {
  // A reader may leave the first name empty and fill the rows after it.
  ConferenceTable table;
  for (std::size_t i = 0; i < 4; ++i) table.row(i).number = std::to_string(i + 10);
  table.row(1).name = "Eleven";
  table.row(2).name = "Twelve";  // row 3 is the next end row: rows 3 on are never searched
  table.row(4).number = "14";
  table.row(4).name = "After";
  const ConferenceIndex index(table);
  std::size_t row = 99;
  EXPECT_TRUE(index.find(10, 0, row));
  EXPECT_EQ(row, 0u);
  EXPECT_TRUE(index.find(12, 0, row));
  EXPECT_EQ(row, 2u);
  EXPECT_TRUE(index.eachValueHasOneRow());
  for (int beyond : {13, 14}) {
    std::size_t expectedRow = 0;
    EXPECT_EQ(index.find(static_cast<std::int16_t>(beyond), 0, row),
              searched(table, nullptr, static_cast<std::int16_t>(beyond), 0, expectedRow));
  }
}
