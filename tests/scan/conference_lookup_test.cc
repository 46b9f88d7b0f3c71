// The scan's look-up against the table's own circular search: for every
// wanted number and name, from wherever the last search left the cursor, the
// same answer and the same cursor.

#include "scan/conference_lookup.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Number texts as control files and lists give them: repeats, signs, blanks,
// no digits (value 0), and values that only the 16-bit wrap tells apart.
const char* const kNumbers[] = {"0", "1", "7", "44", "300", "556", "-1", "+7", " 12", "abc", "", "9999", "255", "256"};

// Now and then a name is empty, the first row's too: a control file's name
// line may hold nothing a name keeps, and the search then ends at the next
// such row, not at the first row.
void fillRandomTable(ConferenceTable& table, std::mt19937& random, std::size_t rows, bool emptyNames) {
  table.clear();
  for (std::size_t i = 0; i < rows; ++i) {
    table.row(i).number = kNumbers[random() % std::size(kNumbers)];
    bool empty = emptyNames && (i == 0 ? random() % 2 : random() % 20 == 0);
    table.row(i).name = empty ? std::string() : "N" + std::to_string(random() % 6);
  }
  table.endAfter(rows);
}

}  // namespace

TEST(ConferenceLookup, FindsWhatTheTablesCircularSearchFindsFromTheSameRow) {
  for (unsigned seed = 1; seed <= 60; ++seed) {
    std::mt19937 random(seed);
    std::size_t rows = std::vector<std::size_t>{0, 1, 2, 10, 255, 256}[seed % 6];
    ConferenceTable table;
    fillRandomTable(table, random, rows, seed % 3 == 0);
    ConferenceLookup lookup(table);
    RowCursor model;
    SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(rows) + " rows");
    for (int i = 0; i < 2000; ++i) {
      const bool byName = seed % 5 == 0;
      bool expected = false;
      bool found = false;
      if (byName) {
        std::string name = "N" + std::to_string(random() % 8);
        expected = table.findFrom(model, [&](const ConferenceRecord& row) { return row.name.view() == name; });
        found = lookup.findByName(name);
      } else {
        // Header numbers 0-65535: 65535 is -1, 300 + 65536k never comes as 16 bits.
        int header = random() % 3 ? static_cast<int>(random() % 400) : static_cast<int>(random() % 65536);
        auto wanted = static_cast<std::int16_t>(static_cast<std::uint16_t>(header));
        expected = table.findFrom(
            model, [&](const ConferenceRecord& row) { return numberValue(row.number.view()) == wanted; });
        found = lookup.findByValue(wanted);
      }
      ASSERT_EQ(found, expected) << "search " << i;
      ASSERT_EQ(lookup.currentRow(), model.row) << "search " << i;
    }
  }
}

TEST(ConferenceLookup, FindsWhatTheSearchFindsInAWholeTableOfThousandsOfRows) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    std::mt19937 random(seed);
    // Numbers over the whole 16 bits, some of them twice, as a hub's table holds them.
    std::vector<ConferenceRecord> rows(std::vector<std::size_t>{1, 300, 3000, 65536}[seed % 4]);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      std::uint32_t number = rows.size() == 65536 ? static_cast<std::uint32_t>(i) : random() % 65536;
      if (seed % 3 == 0 && i > 0 && random() % 10 == 0) number = static_cast<std::uint32_t>(random() % 50);
      rows[i].number = std::to_string(number);
      rows[i].name = "Echo";
    }
    ConferenceTable table = ConferenceTable::whole(rows);
    ConferenceLookup lookup(table);
    RowCursor model;
    SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(rows.size()) + " rows");
    for (int i = 0; i < 3000; ++i) {
      // A number of a row, or any 16-bit number.
      std::uint32_t header = random() % 2
                                 ? static_cast<std::uint32_t>(numberValue(rows[random() % rows.size()].number.view()))
                                 : static_cast<std::uint32_t>(random() % 65536);
      auto wanted = static_cast<std::int16_t>(static_cast<std::uint16_t>(header));
      bool expected =
          table.findFrom(model, [&](const ConferenceRecord& row) { return numberValue(row.number.view()) == wanted; });
      ASSERT_EQ(lookup.findByValue(wanted), expected) << "search " << i;
      ASSERT_EQ(lookup.currentRow(), model.row) << "search " << i;
    }
  }
}

TEST(ConferenceLookup, HeaderBytesAreOneSigned16BitNumberLowByteFirst) {
  EXPECT_EQ(conferenceNumber(0x2C, 0x01), 300);
  EXPECT_EQ(conferenceNumber(0xFF, 0xFF), -1);
  EXPECT_EQ(conferenceNumber(0xE1, 0x00), 225);
  EXPECT_EQ(conferenceNumber(0x00, 0x80), -32768);
}
