/*
 * Checks how conference numbers are read and how the table is searched. The search is circular and
 * starts at the current row, which it compares first; a match becomes the new current row, so each
 * search in a test begins where the one before it ended. Rows are filled from 0 on, and the first
 * row with an empty name ends the used ones.
 */
#include "analysis/conference_table.h"

#include <gtest/gtest.h>

TEST(NumberValue, ReadsLikeAtoiAndWrapsTo16Bits) {
  // 70000 comes out as 70000 - 65536 = 4464, and 32768, one past the top of a signed 16-bit
  // number, as -32768.
  struct Case {
    const char* text;
    int value;
  } cases[] = {{" +12x", 12}, {"-3", -3}, {"", 0}, {"70000", 4464}, {"\t\n 7", 7}, {"x5", 0},
               {"32768", -32768}, {"+", 0}, {"0044", 44}, {" 12", 12}};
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

TEST(FindFromCurrent, StartsAtTheCurrentRowAndWrapsToTheTop) {
  ConferenceTable table = tableOf({"1", "2", "3", "2"});
  table.setCurrent(2);
  ASSERT_TRUE(table.findFromCurrent(numberIs(2)));
  EXPECT_EQ(table.currentIndex(), 3u);  // the match below the current row wins
  ASSERT_TRUE(table.findFromCurrent(numberIs(2)));
  EXPECT_EQ(table.currentIndex(), 3u);  // the current row itself is compared first
  ASSERT_TRUE(table.findFromCurrent(numberIs(1)));
  EXPECT_EQ(table.currentIndex(), 0u);
}

TEST(FindFromCurrent, AFailedSearchLeavesTheFirstRow) {
  ConferenceTable table = tableOf({"1", "2", "3"});
  table.setCurrent(1);
  int compared = 0;
  EXPECT_FALSE(table.findFromCurrent([&](const ConferenceRecord&) { return ++compared, false; }));
  EXPECT_EQ(table.currentIndex(), 0u);
  // rows 1 and 2, then the whole table twice more before giving up
  EXPECT_EQ(compared, 2 + 3 + 3);
}

// The end row's number is empty and reads as 0, so a search for 0 succeeds at row 0 and one for 5
// fails.
TEST(FindFromCurrent, TheEndRowIsComparedInAnEmptyTable) {
  ConferenceTable table;
  EXPECT_TRUE(table.findFromCurrent(numberIs(0)));
  EXPECT_EQ(table.currentIndex(), 0u);
  EXPECT_FALSE(table.findFromCurrent(numberIs(5)));
}

TEST(FindFromCurrent, AFullTableWrapsAfterItsLastRow) {
  ConferenceTable table;
  for (std::size_t i = 0; i < kConferenceRows; ++i) {
    table.row(i).number = std::to_string(i);
    table.row(i).name = "n";
  }
  EXPECT_EQ(table.usedCount(), 256u);
  table.setCurrent(255);
  ASSERT_TRUE(table.findFromCurrent(numberIs(3)));
  EXPECT_EQ(table.currentIndex(), 3u);
}

// Row 2 keeps its name, but no row behind the empty one counts.
TEST(ConferenceTable, UsedRowsEndAtTheFirstEmptyName) {
  ConferenceTable table = tableOf({"1", "2", "3"});
  EXPECT_EQ(table.usedCount(), 3u);
  table.row(1).name.clear();
  EXPECT_EQ(table.usedCount(), 1u);
}
