/*
 * Checks how CONVERT lines renumber the rows of a conference table and how the rows are then
 * sorted by number. The mapping tests pass literal rows through fill into a ConferenceTable, write
 * a configuration file into a scratch directory, run applyNetworkMapping and compare the table as
 * usedRows flattens it to strings. The remaining tests call the line parser, the number comparison
 * and the row sort directly, so a failure there points to a single step. The tests share only the
 * constant kHubRows; tables and directories are built afresh within a test.
 */
#include "packet/network_mapping.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/run_capture.h"

namespace {

/// A row as the control file and the scan leave it.
struct Row {
  const char* number;
  const char* name;
  std::int32_t messages;
};

// Rows are written from index 0 and whatever lies beyond them stays as it was, so a second call on
// one table replaces only its first rows. Both counters get the same value, which usedRows relies
// on.
void fill(ConferenceTable& table, const std::vector<Row>& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    table.row(i).number = rows[i].number;
    table.row(i).name = rows[i].name;
    table.row(i).counts[Counter::Messages] = rows[i].messages;
    table.row(i).counts[Counter::EzReader] = rows[i].messages;  // a counter that must move with its row
  }
}

/// "number:name:messages" for each used row.
std::vector<std::string> usedRows(const ConferenceTable& table) {
  std::vector<std::string> rows;
  for (std::size_t i = 0; i < table.usedCount(); ++i) {
    const ConferenceRecord& row = table.row(i);
    // A sort that moved number and name but left part of the counters behind would make these two
    // differ.
    EXPECT_EQ(row.counts[Counter::EzReader], row.counts[Counter::Messages]) << i;
    // The number is given as text, not as a value, so "00" and a lost number, as in ":Quiet:0",
    // stay visible in the expected strings.
    rows.push_back(row.number.str() + ":" + row.name.str() + ":" + std::to_string(row.counts[Counter::Messages]));
  }
  return rows;
}

/// Runs the mapping with the given qwikmail.cfg lines over the rows.
std::vector<std::string> mapped(const std::vector<Row>& rows, const std::vector<std::string>& cfgLines) {
  ScratchDir dir;
  writeFile(dir.file("qwikmail.cfg"), dosText(cfgLines));
  Options options;
  Input input;
  // Without this flag applyNetworkMapping leaves the table alone, and the callers would get their
  // input rows back.
  options.readQwikmailCfg = true;
  input.qwikmailCfgPath = dir.file("qwikmail.cfg");
  ConferenceTable table;
  fill(table, rows);
  applyNetworkMapping(options, input, table);
  return usedRows(table);
}

// The numbers already ascend and every row has messages, so a row that no line maps keeps its
// number.
const std::vector<Row> kHubRows = {{"1", "Main", 5}, {"3", "Net Chat", 2}, {"7", "Net Ads", 1}, {"9", "Local", 4}};

}  // namespace

// The keyword fills positions 0 to 6, field 1 starts at position 8 and runs to the comma, and
// field 2 runs to the next comma or the end of the line. Fields hold three characters: "3" with
// four trailing spaces is cut to "3" with two, while "3  4" has a digit in the fourth place and
// the whole line is rejected.
TEST(ConvertLine, IsReadByPosition) {
  struct Case {
    const char* line;
    bool convert;
    const char* local;
    const char* packet;
  };
  const Case cases[] = {
      {"CONVERT 12,3\n", true, "12", "3"},
      {"CONVERT 12,3,7\n", true, "12", "3"},  // a third field is ignored
      {"CONVERT  12,3\n", true, " 12", "3"},  // the second space starts field 1
      {"CONVERT 12, 3\n", true, "12", " 3"},
      {"CONVERT 12\n", true, "12", ""},  // no comma: field 2 empty
      {"CONVERT 12", true, "12", ""},
      {"CONVERT", true, "", ""},
      {"CONVERT\n", true, "", ""},
      {"CONVERTX12,3\n", true, "12", "3"},  // position 7 is skipped whatever it is
      {"CONVERT 999,03\n", true, "999", "03"},
      {"CONVERT ,5\n", true, "", "5"},
      {"convert 12,3\n", false, "", ""},
      {"Convert 12,3\n", false, "", ""},
      {" CONVERT 12,3\n", false, "", ""},
      {"CONVER 12,3\n", false, "", ""},
      {"\n", false, "", ""},
      {"CONVERT 1234,3\n", false, "", ""},  // a field longer than 3: the line is ignored
      {"CONVERT 12,3456\n", false, "", ""},
      {"CONVERT 12,3    \n", true, "12", "3  "},  // trailing spaces beyond 3 are cut
      {"CONVERT 12  ,3\n", true, "12 ", "3"},
      {"CONVERT 12,3  4\n", false, "", ""},
  };
  for (const Case& c : cases) {
    std::optional<ConvertLine> convert = parseConvertLine(c.line);
    ASSERT_EQ(convert.has_value(), c.convert) << c.line;
    // A rejected line has no fields, so the empty strings in its case are not compared.
    if (!convert) continue;
    EXPECT_EQ(convert->localNumber.str(), c.local) << c.line;
    EXPECT_EQ(convert->packetNumber.str(), c.packet) << c.line;
  }
}

// Field 2 finds the row and field 1 is its new number: 3 becomes 12 and 7 becomes 2. No row is
// numbered 99, so the last line has no effect. The order 1, 2, 9, 12 is by value; sorted as text,
// 12 would come before 2.
TEST(NetworkMapping, RenumbersByConvertLinesAndSortsTheRows) {
  EXPECT_EQ(mapped(kHubRows, {"; hub conferences", "CONVERT 12,3", "CONVERT 2,7", "CONVERT 40,99"}),
            (std::vector<std::string>{"1:Main:5", "2:Net Ads:1", "9:Local:4", "12:Net Chat:2"}));
}

// An empty number counts as 0 and so sorts before 1. The two emptied rows tie and keep their table
// order.
TEST(NetworkMapping, AnUnmappedRowWithoutMessagesLosesItsNumberAndSortsFirst) {
  std::vector<Row> rows = {{"1", "Main", 5}, {"3", "Net Chat", 2}, {"5", "Quiet", 0}, {"8", "Also Quiet", 0}};
  EXPECT_EQ(mapped(rows, {"CONVERT 12,3"}),
            (std::vector<std::string>{":Quiet:0", ":Also Quiet:0", "1:Main:5", "12:Net Chat:2"}));
}

// Having no messages costs a row its number only if no line maps it.
TEST(NetworkMapping, AMappedRowWithoutMessagesTakesItsNumber) {
  std::vector<Row> rows = {{"1", "Main", 5}, {"3", "Net Chat", 0}};
  EXPECT_EQ(mapped(rows, {"CONVERT 12,3"}), (std::vector<std::string>{"1:Main:5", "12:Net Chat:0"}));
}

// The second line must still find the row by its packet number 3, although the first line has
// already assigned 12 to it.
TEST(NetworkMapping, TheLaterOfTwoLinesForOneRowWins) {
  EXPECT_EQ(mapped(kHubRows, {"CONVERT 12,3", "CONVERT 14,3"}),
            (std::vector<std::string>{"1:Main:5", "7:Net Ads:1", "9:Local:4", "14:Net Chat:2"}));
}

TEST(NetworkMapping, FieldTwoIsComparedByValue) {
  EXPECT_EQ(mapped(kHubRows, {"CONVERT 12,03"}),
            (std::vector<std::string>{"1:Main:5", "7:Net Ads:1", "9:Local:4", "12:Net Chat:2"}));
}

TEST(NetworkMapping, TwoSpacesAfterConvertGiveANumberWithALeadingSpace) {
  ScratchDir dir;
  writeFile(dir.file("qwikmail.cfg"), dosText({"CONVERT  12,3"}));
  Options options;
  Input input;
  options.readQwikmailCfg = true;
  input.qwikmailCfgPath = dir.file("qwikmail.cfg");
  ConferenceTable table;
  fill(table, kHubRows);
  applyNetworkMapping(options, input, table);
  // The space stays in the text but does not count in the value: 12 sorts after 1, 7 and 9, which
  // puts the row at index 3.
  EXPECT_EQ(table.row(3).number, " 12");
  EXPECT_EQ(table.row(3).name, "Net Chat");
}

TEST(NetworkMapping, LinesInSmallLettersAndLongFieldsAreIgnored) {
  EXPECT_EQ(mapped(kHubRows, {"convert 12,3", "CONVERT 1234,7", "CONVERT 12,3333"}),
            (std::vector<std::string>{"1:Main:5", "3:Net Chat:2", "7:Net Ads:1", "9:Local:4"}));
}

// The missing second field counts as 0, and both "0" and "00" have that value. Only the first of
// them in table order is renumbered; Twin Zero keeps its text and sorts first.
TEST(NetworkMapping, ALineWithoutACommaMapsConferenceZero) {
  std::vector<Row> rows = {{"5", "Five", 1}, {"0", "Main", 3}, {"00", "Twin Zero", 2}};
  EXPECT_EQ(mapped(rows, {"CONVERT 20"}), (std::vector<std::string>{"00:Twin Zero:2", "5:Five:1", "20:Main:3"}));
}

TEST(NetworkMapping, TheRestOfALongLineIsReadAsALineOfItsOwn) {
  // The first read takes 79 bytes; the CONVERT that follows them starts the next line.
  std::string line = std::string(79, 'x') + "CONVERT 12,3";
  EXPECT_EQ(mapped(kHubRows, {line}),
            (std::vector<std::string>{"1:Main:5", "7:Net Ads:1", "9:Local:4", "12:Net Chat:2"}));
}

// The line asks for value 0, which an empty number has too, so a search that went past the used
// rows might match one.
TEST(NetworkMapping, AnEmptyTableIsLeftEmpty) { EXPECT_EQ(mapped({}, {"CONVERT 12,0"}), std::vector<std::string>{}); }

// The rows come out unchanged, so the file has to be opened before any of them is renumbered or
// sorted.
TEST(NetworkMapping, AMissingFileEndsTheRunWithTheSystemError) {
  ScratchDir dir;
  Options options;
  Input input;
  options.readQwikmailCfg = true;
  input.qwikmailCfgPath = dir.file("qwikmail.cfg");
  ConferenceTable table;
  fill(table, kHubRows);
  PhaseEnd end = runPhase([&] { applyNetworkMapping(options, input, table); });
  EXPECT_TRUE(end.ended);
  EXPECT_EQ(end.status, 1);
  EXPECT_EQ(end.err, "\a\nCould not find \"" + dir.file("qwikmail.cfg") + "\": No such file or directory\n");
  EXPECT_EQ(usedRows(table), (std::vector<std::string>{"1:Main:5", "3:Net Chat:2", "7:Net Ads:1", "9:Local:4"}));
}

// The file does not exist, so an attempt to open it would show as an error. The rows are out of
// order and Nine has no messages, so a sort or a dropped number would show as well.
TEST(NetworkMapping, DoesNothingWhenQwikmailCfgIsNotRead) {
  ScratchDir dir;
  Options options;
  Input input;
  input.qwikmailCfgPath = dir.file("qwikmail.cfg");
  ConferenceTable table;
  fill(table, {{"9", "Nine", 0}, {"3", "Three", 1}});
  PhaseEnd end = runPhase([&] { applyNetworkMapping(options, input, table); });
  EXPECT_FALSE(end.ended);
  EXPECT_EQ(end.err, "");
  EXPECT_EQ(usedRows(table), (std::vector<std::string>{"9:Nine:0", "3:Three:1"}));
}

TEST(ConferenceNumbers, CompareByValueSignedInADosTableAndUnsignedInAWholeOne) {
  struct Case {
    const char* a;
    const char* b;
    int dos;    // numberValue's signed 16 bits
    int whole;  // the header's unsigned 16 bits
  };
  // Read as signed 16 bits, 65000 is 65000 - 65536 = -536 and falls below 300; unsigned it stays
  // above. An empty number equals 0, and leading spaces or zeros make no difference.
  const Case cases[] = {{"3", "12", -1, -1},   {"12", "3", 1, 1},       {" 12", "12", 0, 0},
                        {"", "0", 0, 0},       {"03", "3", 0, 0},       {"", "1", -1, -1},
                        {"9999", "999", 1, 1}, {"65000", "300", -1, 1}, {"32768", "32767", -1, 1},
                        {"65535", "0", -1, 1}, {"65000", "65000", 0, 0}};
  for (const Case& c : cases) {
    ConferenceRecord a, b;
    a.number = c.a;
    b.number = c.b;
    EXPECT_EQ(compareConferenceNumbers(TableForm::Dos, a, b), c.dos) << '"' << c.a << "\" \"" << c.b << '"';
    EXPECT_EQ(compareConferenceNumbers(TableForm::Whole, a, b), c.whole) << '"' << c.a << "\" \"" << c.b << '"';
  }
}

TEST(ConferenceRows, SortOnlyTheFirstNRowsWholeAndKeepEqualRowsInOrder) {
  // The list-mode sort: listCount rows from the list file, the end row after them.
  ConferenceTable table;
  fill(table, {{"40", "Forty", 4}, {"2", "Two", 2}, {"10", "Ten A", 10}, {"10", "Ten B", 11}, {"1", "One", 1}});
  table.row(5).number = "0";
  table.row(5).name = "";  // the end row is not sorted in
  // Row 5 holds number 0, which would move to the front if the count of 5 were exceeded by one.
  sortConferenceRows(table, 5);
  EXPECT_EQ(usedRows(table),
            (std::vector<std::string>{"1:One:1", "2:Two:2", "10:Ten A:10", "10:Ten B:11", "40:Forty:4"}));
  EXPECT_EQ(table.row(5).number, "0");

  // Only rows 0 and 1 may be exchanged here: Seven is the smallest but lies outside the count of
  // 2.
  fill(table, {{"9", "Nine", 9}, {"8", "Eight", 8}, {"7", "Seven", 7}});
  sortConferenceRows(table, 2);
  EXPECT_EQ(table.row(0).name, "Eight");
  EXPECT_EQ(table.row(1).name, "Nine");
  EXPECT_EQ(table.row(2).name, "Seven");
}

TEST(ConferenceRows, ACountBeyondTheTableSortsAllRows) {
  ConferenceTable table;
  for (std::size_t i = 0; i < kConferenceRows; ++i) {
    table.row(i).number = std::to_string(kConferenceRows - i);
    table.row(i).name = "C";
  }
  // The cast gives the largest std::size_t, so the count has to be limited to the table before it
  // is used as an end. The numbers descend to 1, so after a full sort row i holds i + 1.
  sortConferenceRows(table, static_cast<std::size_t>(-1));
  for (std::size_t i = 0; i < kConferenceRows; ++i) EXPECT_EQ(table.row(i).number, std::to_string(i + 1));
}

TEST(ConferenceRows, RowsOfEqualNumbersKeepTheirTableOrderInALongTable) {
  // Many rows of each number, so that a sort that is not stable would move
  // them about (short ranges are sorted by insertion, which keeps the order).
  ConferenceTable table;
  // Five spellings but three values: "3" equals "03" and "1" equals " 1", so ties also occur
  // between different texts.
  const char* numbers[] = {"3", "1", "2", " 1", "03"};
  constexpr std::size_t kRows = 90;
  for (std::size_t i = 0; i < kRows; ++i) {
    // The index runs through 0, 2, 4, 1, 3 and repeats, giving 18 rows of each spelling: 36 rows
    // of value 1, 18 of value 2 and 36 of value 3.
    table.row(i).number = numbers[(i * 7) % 5];
    table.row(i).name = "R" + std::to_string(i);
    // The count records the original row index, so among equal numbers it must still ascend after
    // the sort.
    table.row(i).counts[Counter::Messages] = static_cast<std::int32_t>(i);
  }
  sortConferenceRows(table, kRows);
  for (std::size_t i = 1; i < kRows; ++i) {
    const ConferenceRecord& before = table.row(i - 1);
    const ConferenceRecord& row = table.row(i);
    ASSERT_LE(numberValue(before.number.view()), numberValue(row.number.view())) << i;
    if (numberValue(before.number.view()) == numberValue(row.number.view())) {
      EXPECT_LT(before.counts[Counter::Messages], row.counts[Counter::Messages])
          << "row " << i << " " << row.name.str();
    }
    EXPECT_EQ(row.name.str(), "R" + std::to_string(row.counts[Counter::Messages]));  // the counters moved with it
  }
}
