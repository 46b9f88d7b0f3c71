// A stretch's counts by row: only the rows touched, each once, in the order
// first touched, and added into the table's rows as a dense array would be.

#include "scan/row_tallies.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

TEST(RowTallies, HoldEachTouchedRowOnceInTheOrderFirstTouched) {
  std::mt19937 random(7);
  RowTallies tallies;
  std::vector<Counts> dense(65537);
  std::vector<std::size_t> firstTouched;
  for (int i = 0; i < 20000; ++i) {
    // Runs of one row, as messages of one conference mostly come, and jumps anywhere.
    std::size_t row = i % 5 ? static_cast<std::size_t>(random() % 40) : static_cast<std::size_t>(random() % 65537);
    if (dense[row][Counter::Messages] == 0) firstTouched.push_back(row);
    Counter counter = kAllCounters[random() % kAllCounters.size()];
    dense[row].raise(Counter::Messages);
    tallies.of(row).raise(Counter::Messages);
    dense[row].raise(counter);
    tallies.of(row).raise(counter);
  }
  ASSERT_EQ(tallies.size(), firstTouched.size());
  for (std::size_t i = 0; i < firstTouched.size(); ++i) {
    const RowTallies::Entry& entry = tallies[i];
    ASSERT_EQ(entry.row, firstTouched[i]);
    EXPECT_EQ(entry.counts, dense[entry.row]);
  }

  // Into a whole table of 65,536 rows, added to what the rows hold.
  ConferenceTable table = ConferenceTable::whole(std::vector<ConferenceRecord>(65536));
  table.row(3).counts[Counter::Messages] = 100;
  addRowTallies(tallies, table);
  for (std::size_t row = 0; row < table.rowCount(); ++row) {
    std::int32_t before = row == 3 ? 100 : 0;
    ASSERT_EQ(table.row(row).counts[Counter::Messages], before + dense[row][Counter::Messages]) << row;
  }

  tallies.clear();
  EXPECT_TRUE(tallies.empty());
  EXPECT_EQ(tallies.of(65536)[Counter::Messages], 0);
}
