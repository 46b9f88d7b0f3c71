/*
 * Checks how the text of a conference number becomes a 16-bit value and how a search moves through
 * the table from a cursor. Tables are filled from row 0 down, with a name in each filled row,
 * because the used rows end at the first empty name. One cursor serves several searches in a row,
 * so each findFrom starts where the last one stopped.
 */
#include "model/conference_table.h"

#include <gtest/gtest.h>

// 70000 is 65536 + 4464, so the wrap leaves 4464, and 32768 becomes -32768. Leading blanks and one
// sign are taken, and text without a digit in front gives 0.
TEST(NumberValue, ReadsLikeAtoiAndWrapsTo16Bits) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {{" +12x", 12}, {"-3", -3},        {"", 0},  {"70000", 4464}, {"\t\n 7", 7},
               {"x5", 0},     {"32768", -32768}, {"+", 0}, {"0044", 44},    {" 12", 12}};
  for (const Case& c : cases) EXPECT_EQ(numberValue(c.text), c.value) << c.text;
}

namespace {
ConferenceTable tableOf(std::initializer_list<const char*> numbers) {
  ConferenceTable table;
  std::size_t i = 0;
  for (const char* n : numbers) {
    table.row(i).number = n;
    table.row(i).name = std::string("Conf ") + n;
    ++i;
  }
  return table;
}
auto numberIs(int value) {
  return [value](const ConferenceRecord& row) { return numberValue(row.number.view()) == value; };
}
}  // namespace

TEST(FindFrom, StartsAtTheCursorsRowAndWrapsToTheTop) {
  ConferenceTable table = tableOf({"1", "2", "3", "2"});
  RowCursor cursor{2};
  ASSERT_TRUE(table.findFrom(cursor, numberIs(2)));
  EXPECT_EQ(cursor.row, 3u);  // the match below the cursor's row wins
  ASSERT_TRUE(table.findFrom(cursor, numberIs(2)));
  EXPECT_EQ(cursor.row, 3u);  // the cursor's row itself is compared first
  ASSERT_TRUE(table.findFrom(cursor, numberIs(1)));
  EXPECT_EQ(cursor.row, 0u);
}

TEST(FindFrom, AFailedSearchLeavesTheFirstRow) {
  ConferenceTable table = tableOf({"1", "2", "3"});
  RowCursor cursor{1};
  int compared = 0;
  // The comma expression counts the call and still yields false, so no row matches.
  EXPECT_FALSE(table.findFrom(cursor, [&](const ConferenceRecord&) { return ++compared, false; }));
  EXPECT_EQ(cursor.row, 0u);
  // rows 1 and 2, then the whole table twice more before giving up
  EXPECT_EQ(compared, 2 + 3 + 3);
}

TEST(FindFrom, TheEndRowIsComparedInAnEmptyTable) {
  ConferenceTable table;
  RowCursor cursor;
  // The number in row 0 is empty, which numberValue reads as 0, so looking for 0 succeeds and
  // looking for 5 does not.
  EXPECT_TRUE(table.findFrom(cursor, numberIs(0)));
  EXPECT_EQ(cursor.row, 0u);
  EXPECT_FALSE(table.findFrom(cursor, numberIs(5)));
}

TEST(FindFrom, AFullTableWrapsAfterItsLastRow) {
  ConferenceTable table;
  for (std::size_t i = 0; i < kConferenceRows; ++i) {
    table.row(i).number = std::to_string(i);
    table.row(i).name = "n";
  }
  EXPECT_EQ(table.usedCount(), 256u);
  RowCursor cursor{255};
  ASSERT_TRUE(table.findFrom(cursor, numberIs(3)));
  EXPECT_EQ(cursor.row, 3u);
}

TEST(ConferenceTable, UsedRowsEndAtTheFirstEmptyName) {
  ConferenceTable table = tableOf({"1", "2", "3"});
  EXPECT_EQ(table.usedCount(), 3u);
  table.row(1).name.clear();
  EXPECT_EQ(table.usedCount(), 1u);
}
