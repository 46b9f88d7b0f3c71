#include "reports/history_file.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "console/console.h"
#include "platform/files.h"
#include "platform/run_end.h"
#include "support/fixtures.h"
#include "support/run_capture.h"

namespace {

// The nine counters of a row in record order.
using CounterValues = std::array<std::int32_t, kCounterCount>;

// The number stands before the name here, while a block in the file and the arguments of block
// have the name first.
struct Row {
  std::string number;
  std::string name;
  CounterValues counts;
};

// Clears the table first, so that a shorter list leaves no rows of an earlier one behind.
void fillTable(ConferenceTable& table, const std::vector<Row>& rows) {
  table.clear();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    ConferenceRecord& record = table.row(i);
    record.number = rows[i].number;
    record.name = rows[i].name;
    for (std::size_t c = 0; c < kCounterCount; ++c) record.counts[kAllCounters[c]] = rows[i].counts[c];
  }
}

// Reads the counters in the order of kAllCounters, as fillTable writes them, so a whole row can be
// compared in one go.
CounterValues countsOf(const ConferenceRecord& row) {
  CounterValues counts;
  for (std::size_t c = 0; c < kCounterCount; ++c) counts[c] = row.counts[kAllCounters[c]];
  return counts;
}

// One history block as the program writes it.
std::vector<std::string> block(const std::string& name, const std::string& number, const CounterValues& counts) {
  std::vector<std::string> lines = {name, number};
  for (std::int32_t value : counts) lines.push_back(std::to_string(value));
  return lines;
}

// Puts the date line and the blocks into one list of lines; the date goes in as a part with a
// single line.
std::vector<std::string> join(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> lines;
  for (auto& part : parts) lines.insert(lines.end(), part.begin(), part.end());
  return lines;
}

// A merge and a write with a test console; the exit status (-1 when the run
// goes on) and what the standard error stream received.
struct Outcome {
  int status = -1;
  std::string err;
};

class HistoryFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // installConsole hands back the console that was in place. It is kept here and put back in
    // TearDown, so later tests do not write to this one's console.
    previous_ = installConsole(makeTestConsole());
    reset();
  }
  void TearDown() override { installConsole(std::move(previous_)); }

  // The start state of every test, also for each case of a table of cases.
  void reset() {
    console().clearScreen();
    // Fresh objects wipe what an earlier case left in memory. The files in the scratch directory
    // stay, so each case of a table writes its history anew.
    plan = Plan{};
    input = Input{};
    totals = GrandTotals{};
    dates = ReportDates{};
    history = HistoryState{};
    plan.keepsHistory = true;
    plan.screenColor = false;
    plan.historyPath = dir.file("quiplets.sav");
    // The third conference has no messages in this run. It shows whether stored counts reach a
    // quiet row, and whether such a row is left out of a new file.
    fillTable(table, {{"0", "Main Board", {1, 2, 0, 0, 3, 0, 0, 0, 6}},
                      {"12", "Sysop Chat", {0, 0, 2, 0, 0, 1, 0, 0, 2}},
                      {"7", "Quiet Corner", {}}});
  }

  // The history file with its time stamp; the scan's last message file at inputTime.
  void writeHistory(const std::vector<std::string>& lines, std::int64_t historyTime) {
    writeFile(path(), dosText(lines));
    // Set after the write, because writing gives the file the current time.
    setModificationTime(path(), historyTime);
  }
  std::string path() const { return plan.historyPath.str(); }

  template <typename Step>
  Outcome run(Step step) {
    // An end of the run inside the step comes back as a status and a text, so a test can compare
    // them instead of being ended itself.
    PhaseEnd end = runPhase(step);
    return Outcome{end.status, end.err};
  }
  // As the run does it: the new history staged before the scan, merged and written after it.
  Outcome mergeAndWrite(std::int64_t inputTime) {
    return run([&] {
      StagedFile staged;
      // Comes first so that a history that cannot be created ends the run before anything is
      // merged.
      stageHistoryFile(plan, staged);
      HistoryMerge merge = mergeHistoryFile(plan, input, inputTime, table);
      // The merge itself only returns its result; this call carries counts, totals and start date
      // over to the fixture. The write below needs them, and it needs the merge state, which tells
      // it whether the file is to be rewritten.
      takeMergedCounts(merge, table, totals, dates);
      history = merge.state;
      writeHistoryFile(plan, table, dates, history, staged);
    });
  }
  // The merge alone, without staging or writing. The history member keeps its reset value here.
  Outcome merge(std::int64_t inputTime) {
    return run([&] { takeMergedCounts(mergeHistoryFile(plan, input, inputTime, table), table, totals, dates); });
  }

  ScratchDir dir;
  Plan plan;
  Input input;
  ConferenceTable table;
  GrandTotals totals;
  ReportDates dates;
  HistoryState history;
  std::unique_ptr<Console> previous_;
};

// The blocks are in another order than the rows of the table, and conference 999 has no row there.
const std::vector<std::string> kStoredHistory = join({
    {"1/5/90"},
    block("Sysop Chat", "12", {0, 0, 5, 0, 1, 0, 0, 0, 6}),
    block("Gone Away", "999", {100, 100, 100, 100, 100, 100, 100, 100, 100}),
    block("Quiet Corner", "7", {0, 4, 0, 0, 0, 0, 0, 0, 4}),
    block("Main Board", "0", {10, 0, 0, 1, 0, 0, 0, 0, 11}),
});

}  // namespace

// The history is older than the last message file, 1000 against 2000, so its counts are added:
// Main Board has 1 + 10 from EZReader and 6 + 11 messages.
TEST_F(HistoryFileTest, AnOlderHistoryIsAddedInAnyBlockOrderAndRewritten) {
  writeHistory(kStoredHistory, 1000);
  Outcome outcome = mergeAndWrite(2000);
  EXPECT_EQ(outcome.status, -1);
  EXPECT_EQ(outcome.err, "");
  EXPECT_TRUE(history.existed);
  EXPECT_TRUE(history.addMode);
  EXPECT_EQ(dates.startDateText, "1/5/90");

  EXPECT_EQ(countsOf(table.row(0)), (CounterValues{11, 2, 0, 1, 3, 0, 0, 0, 17}));
  EXPECT_EQ(countsOf(table.row(1)), (CounterValues{0, 0, 7, 0, 1, 1, 0, 0, 8}));
  EXPECT_EQ(countsOf(table.row(2)), (CounterValues{0, 4, 0, 0, 0, 0, 0, 0, 4}));
  EXPECT_EQ(totals[Counter::EzReader], 11);
  EXPECT_EQ(totals[Counter::QMail], 6);
  EXPECT_EQ(totals[Counter::RelayMail], 7);
  EXPECT_EQ(totals[Counter::ProDoor], 1);
  EXPECT_EQ(totals[Counter::PcBoard], 4);
  EXPECT_EQ(totals[Counter::QNet], 1);
  // The sum of the rows, 17 + 8 + 4. The 100 messages stored for conference 999 are not in it.
  EXPECT_EQ(totals[Counter::Messages], 29);

  // Rewritten in table order; the unknown conference is gone.
  EXPECT_EQ(readFile(path()), dosText(join({
                                  {"1/5/90"},
                                  block("Main Board", "0", {11, 2, 0, 1, 3, 0, 0, 0, 17}),
                                  block("Sysop Chat", "12", {0, 0, 7, 0, 1, 1, 0, 0, 8}),
                                  block("Quiet Corner", "7", {0, 4, 0, 0, 0, 0, 0, 0, 4}),
                              })));
  EXPECT_EQ(console().screen().trimmedRow(1), "Saving data to \"" + path() + "\"");
  // The text before the path has 16 characters and a quotation mark follows the path, so the
  // cursor stands right behind the message, with no line feed after it. The path has to be short
  // enough to fit on the one row.
  EXPECT_EQ(console().screen().cursorColumn(), static_cast<int>(path().size()) + 18);
}

// Equal times count as new enough, hence the 2000 as well as the 2500. The run's own counts are
// dropped: Main Board had 2 from QMail and now shows the stored 0.
TEST_F(HistoryFileTest, AHistoryAsNewAsTheMessageFileReplacesTheCountsAndStaysUntouched) {
  for (std::int64_t historyTime : {2000, 2500}) {
    reset();
    writeHistory(kStoredHistory, historyTime);
    std::string before = readFile(path());
    Outcome outcome = mergeAndWrite(2000);
    EXPECT_EQ(outcome.status, -1);
    EXPECT_FALSE(history.addMode);
    EXPECT_EQ(countsOf(table.row(0)), (CounterValues{10, 0, 0, 1, 0, 0, 0, 0, 11}));
    EXPECT_EQ(countsOf(table.row(1)), (CounterValues{0, 0, 5, 0, 1, 0, 0, 0, 6}));
    EXPECT_EQ(countsOf(table.row(2)), (CounterValues{0, 4, 0, 0, 0, 0, 0, 0, 4}));
    EXPECT_EQ(totals[Counter::Messages], 21);
    // Bytes, time stamp and the blank first row of the screen together show that no write took
    // place.
    EXPECT_EQ(readFile(path()), before);
    EXPECT_EQ(modificationTime(path()), historyTime);
    EXPECT_EQ(console().screen().trimmedRow(1), "");
  }
}

// The history is newer than the message file, 5000 against 2000, which would mean replacing
// without list mode. Here the counts are added all the same.
TEST_F(HistoryFileTest, ListModeAlwaysAddsAndRewrites) {
  input.listMode = true;
  writeHistory(kStoredHistory, 5000);
  Outcome outcome = mergeAndWrite(2000);
  EXPECT_EQ(outcome.status, -1);
  EXPECT_TRUE(history.addMode);
  EXPECT_EQ(countsOf(table.row(0)), (CounterValues{11, 2, 0, 1, 3, 0, 0, 0, 17}));
  // 5000 seconds is a moment in 1970, so a file written just now cannot carry it. The 17 looked
  // for below is Main Board's 6 + 11 messages.
  EXPECT_NE(modificationTime(path()), 5000);
  EXPECT_NE(readFile(path()).find("\r\n17\r\n"), std::string::npos);
}

TEST_F(HistoryFileTest, AFirstRunStartsTheHistoryWithTodaysDate) {
  dates.startDateText = "12/22/26";
  Outcome outcome = mergeAndWrite(2000);
  EXPECT_EQ(outcome.status, -1);
  EXPECT_FALSE(history.existed);
  // Nothing merged: this run's counts stand; the quiet conference gets no block.
  EXPECT_EQ(countsOf(table.row(0)), (CounterValues{1, 2, 0, 0, 3, 0, 0, 0, 6}));
  EXPECT_EQ(readFile(path()), dosText(join({
                                  {"12/22/26"},
                                  block("Main Board", "0", {1, 2, 0, 0, 3, 0, 0, 0, 6}),
                                  block("Sysop Chat", "12", {0, 0, 2, 0, 0, 1, 0, 0, 2}),
                              })));
}

// The message count alone decides, and it is compared with zero: the row with one EZReader message
// but a message count of 0 is left out, while -1 is written.
TEST_F(HistoryFileTest, RowsWithoutANumberOrWithoutMessagesAreNotWritten) {
  fillTable(table, {{"", "No Number", {1, 0, 0, 0, 0, 0, 0, 0, 1}},
                    {"3", "No Messages", {1, 0, 0, 0, 0, 0, 0, 0, 0}},
                    {"4", "Negative", {0, 0, 0, 0, -1, 0, 0, 0, -1}}});
  dates.startDateText = "1/1/26";
  EXPECT_EQ(mergeAndWrite(0).status, -1);
  EXPECT_EQ(readFile(path()), dosText(join({{"1/1/26"}, block("Negative", "4", {0, 0, 0, 0, -1, 0, 0, 0, -1})})));
}

// The history is older than the message file, so with keepsHistory on it would be added and
// rewritten. With it off, the counts, the date, the bytes and the time stamp all stay.
TEST_F(HistoryFileTest, WithoutCumulativeDataTheFileIsNeitherReadNorWritten) {
  plan.keepsHistory = false;
  writeHistory(kStoredHistory, 1000);
  std::string before = readFile(path());
  EXPECT_EQ(mergeAndWrite(2000).status, -1);
  EXPECT_EQ(countsOf(table.row(0)), (CounterValues{1, 2, 0, 0, 3, 0, 0, 0, 6}));
  EXPECT_EQ(dates.startDateText, "");
  EXPECT_EQ(readFile(path()), before);
  EXPECT_EQ(modificationTime(path()), 1000);
}

TEST_F(HistoryFileTest, AHistoryFromTheNinetiesIsReadWithoutLoss) {
  // Written by the DOS program: two-digit years, CR LF, a Ctrl-Z at the end,
  // a conference number with a leading zero and counts past 16 bits.
  std::string bytes = dosText(join({
                          {"12/25/89"},
                          block("Main Board", "0", {70000, 12, 0, 3, 5, 0, 0, 0, 70020}),
                          block("Sysop Chat", "012", {0, 0, 1, 0, 0, 0, 1, 2, 1}),
                      })) +
                      "\x1A";
  writeFile(path(), bytes);
  setModificationTime(path(), 631152000);  // 1 January 1990
  fillTable(table, {{"0", "Main Board", {}}, {"12", "Sysop Chat", {}}});
  // The message file is one day newer, which selects adding; the rows start at zero, so the stored
  // counts appear unchanged.
  EXPECT_EQ(mergeAndWrite(631152000 + 86400).status, -1);
  EXPECT_EQ(dates.startDateText, "12/25/89");
  EXPECT_EQ(countsOf(table.row(0)), (CounterValues{70000, 12, 0, 3, 5, 0, 0, 0, 70020}));
  // The number is compared by value, so the stored "012" finds the row "12".
  EXPECT_EQ(countsOf(table.row(1)), (CounterValues{0, 0, 1, 0, 0, 0, 1, 2, 1}));
  EXPECT_EQ(totals[Counter::Messages], 70021);
  // Written back the same, apart from the row's own number text and the Ctrl-Z.
  EXPECT_EQ(readFile(path()), dosText(join({
                                  {"12/25/89"},
                                  block("Main Board", "0", {70000, 12, 0, 3, 5, 0, 0, 0, 70020}),
                                  block("Sysop Chat", "12", {0, 0, 1, 0, 0, 0, 1, 2, 1}),
                              })));
}

// The date keeps its first 10 characters, here with the blank at the end. The block finds its row
// by the number, as "+0" behind blanks is 0. Of the counts, "5x" gives 5, while "abc" and the
// empty line give 0; the empty line is not skipped, so the values after it keep their places.
TEST_F(HistoryFileTest, BareLineFeedsLongDateLinesAndJunkNumbersAreRead) {
  writeFile(path(), "1/15/2026 and more\n Main Board\n  +0\n 5x\n-2\nabc\n\n1\n1\n1\n1\n9\n");
  setModificationTime(path(), 1000);
  fillTable(table, {{"0", "Main Board", {}}});
  EXPECT_EQ(mergeAndWrite(2000).status, -1);
  EXPECT_EQ(dates.startDateText, "1/15/2026 ");
  EXPECT_EQ(countsOf(table.row(0)), (CounterValues{5, -2, 0, 0, 1, 1, 1, 1, 9}));
}

// The second block is spelled out as text because block takes 32-bit values and 99999999999 is not
// one.
TEST_F(HistoryFileTest, AddingHostileCountsWrapsInsteadOfOverflowing) {
  writeHistory(join({{"1/5/90"},
                     block("Main Board", "0", {2147483647, 0, 0, 0, 0, 0, 0, 0, 0}),
                     {"Sysop Chat", "12", "99999999999", "-2147483648", "0", "0", "0", "0", "0", "0", "2147483647"}}),
               1000);
  EXPECT_EQ(mergeAndWrite(2000).status, -1);
  // The smallest 32-bit value is written as a subtraction, since 2147483648 does not fit an int as
  // a literal.
  EXPECT_EQ(table.row(0).counts[Counter::EzReader], -2147483647 - 1);  // 2147483647 + 1 wraps
  // The stored number keeps its low 32 bits, which is 1215752191, and is added to a 0.
  EXPECT_EQ(table.row(1).counts[Counter::EzReader], static_cast<std::int32_t>(99999999999 % 4294967296));
  EXPECT_EQ(table.row(1).counts[Counter::QMail], -2147483647 - 1);
  EXPECT_EQ(table.row(1).counts[Counter::Messages], -2147483647);  // 2 + 2147483647 wraps
}

TEST_F(HistoryFileTest, AFileCutOffInABlockCountsTheMissingLinesAsZero) {
  // Replace mode, so a missing line that read as a value would show.
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    // The counters expected in row 0 after the merge. The values 1, 2, 0, 0, 3 up to 6 are the
    // run's own, from reset.
    CounterValues mainBoard;
  };
  std::vector<Case> cases = {
      {"after four counts", {"1/5/90", "Main Board", "0", "4", "3", "2", "1"}, {4, 3, 2, 1, 0, 0, 0, 0, 0}},
      {"after the number line", {"1/5/90", "Main Board", "0"}, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      // No number line at all: the block is not taken as conference 0.
      {"after the name line", {"1/5/90", "Main Board"}, {1, 2, 0, 0, 3, 0, 0, 0, 6}},
      {"after line 1", {"1/5/90"}, {1, 2, 0, 0, 3, 0, 0, 0, 6}},
  };
  // The last two cases also show that replacing touches just the rows that have a block: without a
  // complete name and number, Main Board keeps what this run counted.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    writeHistory(c.lines, 3000);
    EXPECT_EQ(mergeAndWrite(2000).status, -1);
    EXPECT_EQ(countsOf(table.row(0)), c.mainBoard);
    EXPECT_EQ(dates.startDateText, "1/5/90");
  }
}

TEST_F(HistoryFileTest, AnEmptyHistoryGivesAnEmptyStartDate) {
  writeHistory({}, 1000);
  dates.startDateText = "";
  EXPECT_EQ(mergeAndWrite(2000).status, -1);
  EXPECT_EQ(dates.startDateText, "");
  EXPECT_EQ(readFile(path()), dosText(join({{""},
                                            block("Main Board", "0", {1, 2, 0, 0, 3, 0, 0, 0, 6}),
                                            block("Sysop Chat", "12", {0, 0, 2, 0, 0, 1, 0, 0, 2})})));
}

TEST_F(HistoryFileTest, AHistoryThatCannotBeOpenedEndsTheRunInNormalVideo) {
  // A directory under the file's name is found but cannot be read as a file, which gives the
  // system's "Is a directory" text.
  std::filesystem::create_directory(path());
  plan.screenColor = true;
  console().setTextAttribute(attr::kWhiteOnBlue);
  Outcome outcome = merge(2000);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "\a\nCould not open \"" + path() + "\": Is a directory\n");
  EXPECT_EQ(console().screen().attribute(), console().screen().normalAttribute());
  // The run ends inside mergeHistoryFile, before takeMergedCounts is called, so the table is as it
  // was.
  EXPECT_EQ(countsOf(table.row(0)), (CounterValues{1, 2, 0, 0, 3, 0, 0, 0, 6}));
}

// The directory "missing" does not exist, so staging already fails and the merge is not reached.
TEST_F(HistoryFileTest, AHistoryThatCannotBeCreatedEndsTheRun) {
  plan.historyPath = dir.file("missing/quiplets.sav");
  plan.screenColor = true;
  console().setTextAttribute(attr::kWhiteOnBlue);
  Outcome outcome = mergeAndWrite(2000);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "\a\nCould not create \"" + path() + "\": No such file or directory\n");
  // Unlike the failed opening above, this end leaves the colours as they are.
  EXPECT_EQ(console().screen().attribute(), attr::kWhiteOnBlue);

  plan.historyPath = "";
  outcome = mergeAndWrite(2000);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "\a\nCould not create \"\": No such file or directory\n");
}

namespace {
// Returns the bare names in the order the directory gives them. The callers expect a single entry,
// so the order does not matter; for more names the list would have to be sorted.
std::vector<std::string> directoryEntries(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path)) names.push_back(entry.path().filename());
  return names;
}
}  // namespace

TEST_F(HistoryFileTest, AWriteThatFailsKeepsTheOldHistoryWhole) {
  // Enough conferences that the new history is far past the limit, which
  // leaves room for the captured error message.
  std::vector<Row> rows;
  // Each block takes a little over 40 bytes, so 40 of them come to about 1,700 bytes against the
  // limit of 400.
  for (int n = 1; n <= 40; ++n) rows.push_back({std::to_string(n), "Conference", {1, 0, 0, 0, 0, 0, 0, 0, 1}});
  fillTable(table, rows);
  writeHistory(kStoredHistory, 1000);
  std::string before = readFile(path());
  Outcome outcome;
  {
    // Lives in its own block, so the limit is lifted before the files are read and compared.
    FileSizeLimit limit(400);
    outcome = mergeAndWrite(2000);
  }
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "\a\nUnable to write \"" + path() + "\": File too large\n");
  // The new history grows in the staged file and takes the old one's place only when it is
  // complete, so a write that breaks off leaves the old bytes in place.
  EXPECT_EQ(readFile(path()), before);
  // The unfinished new history is not left behind.
  EXPECT_EQ(directoryEntries(dir.path()), std::vector<std::string>{"quiplets.sav"});
}

// The plan names the file in small letters and the directory holds it in capitals. Merge and write
// must both use the name found: a write under the plan's name would leave two histories side by
// side.
TEST_F(HistoryFileTest, TheFileFoundUnderAnotherLetterCaseIsTheOneReplaced) {
  plan.historyPath = dir.file("quiplets.sav");
  writeFile(dir.file("QUIPLETS.SAV"), dosText(kStoredHistory));
  setModificationTime(dir.file("QUIPLETS.SAV"), 1000);
  EXPECT_EQ(mergeAndWrite(2000).status, -1);
  EXPECT_EQ(countsOf(table.row(0)), (CounterValues{11, 2, 0, 1, 3, 0, 0, 0, 17}));
  EXPECT_EQ(directoryEntries(dir.path()), std::vector<std::string>{"QUIPLETS.SAV"});
  EXPECT_NE(readFile(dir.file("QUIPLETS.SAV")).find("\r\n17\r\n"), std::string::npos);
}

TEST_F(HistoryFileTest, AWrittenHistoryIsReadBackIntoTheSameRows) {
  // A name of 19 bytes and a number of 9999 are the largest a DOS table keeps, so both must come
  // back uncut. The negative count shows that signs survive as well.
  fillTable(table, {{"5", "A Name Of 19 Chars!", {1, 2, 3, 4, 5, 6, 7, 8, 15}},
                    {"9999", "Four Digits", {-5, 0, 0, 0, 1000000, 0, 0, 0, 999995}}});
  dates.startDateText = "1/5/05";
  EXPECT_EQ(mergeAndWrite(0).status, -1);
  // The same value is passed as the input time below, and equal times select replacing.
  setModificationTime(path(), 5000);

  ConferenceTable stored = table;
  // The rows are filled in the opposite order and with zero counts, so what they hold afterwards
  // can come from the file alone.
  fillTable(table, {{"9999", "Four Digits", {}}, {"5", "A Name Of 19 Chars!", {}}});
  dates = ReportDates{};
  EXPECT_EQ(mergeAndWrite(5000).status, -1);  // replace mode
  EXPECT_EQ(dates.startDateText, "1/5/05");
  EXPECT_EQ(countsOf(table.row(0)), countsOf(stored.row(1)));
  EXPECT_EQ(countsOf(table.row(1)), countsOf(stored.row(0)));
}

// The network mapping empties the number of a conference without messages and
// sorts it to the front, among the rows of value 0. The stored counts of
// conference 0 belong to the row that shows 0, not to that unnumbered row.
TEST_F(HistoryFileTest, ABlockOfConferenceZeroSkipsARowWhoseNumberWasEmptied) {
  fillTable(table, {{"", "Local Only", {}}, {"0", "Main Board", {1, 0, 0, 0, 0, 0, 0, 0, 1}}});
  writeHistory(join({{"1/5/90"}, block("Main Board", "0", {10, 0, 0, 1, 0, 0, 0, 0, 11})}), 1000);
  Outcome outcome = mergeAndWrite(2000);
  EXPECT_EQ(outcome.status, -1) << outcome.err;
  // Without the check for an empty number, this row would have read as 0 and taken the block that
  // belongs to the row below it.
  EXPECT_EQ(countsOf(table.row(0)), (CounterValues{}));
  EXPECT_EQ(countsOf(table.row(1)), (CounterValues{11, 0, 0, 1, 0, 0, 0, 0, 12}));
  EXPECT_EQ(totals[Counter::Messages], 12);
  EXPECT_EQ(readFile(path()), dosText(join({{"1/5/90"}, block("Main Board", "0", {11, 0, 0, 1, 0, 0, 0, 0, 12})})));
}

// A history of the walk modes' conferences (numbers over 9999, names over 19
// bytes) read by a DOS table, which would drop those blocks when it writes
// the file again: the run ends, and the file stays as it was.
TEST_F(HistoryFileTest, ADosTableRefusesAHistoryOfTheWalkModesConferences) {
  struct Case {
    const char* name;
    const char* number;
    bool refused;
  } cases[] = {
      {"A Name Of 19 Chars!", "9999", false},
      {"A Name Of Twenty Byt", "5", true},
      {"Hub Echo", "10000", true},
      {"Hub Echo", "65000", true},
      {"Hub Echo", " +10000", true},
      {"Hub Echo", "-10000", false},  // a negative number is over no limit
      {"Hub Echo", "0009999", false},
  };
  // The value of the number is what counts, not its length: "0009999" has seven digits and passes,
  // while " +10000" is refused in spite of the blank and the sign. The name is measured in bytes,
  // where 19 pass and 20 do not.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.number);
    reset();
    plan.screenColor = true;
    writeHistory(join({{"1/5/90"},
                       block("Main Board", "0", {1, 0, 0, 0, 0, 0, 0, 0, 1}),
                       block(c.name, c.number, {1, 0, 0, 0, 0, 0, 0, 0, 1})}),
                 1000);
    std::string before = readFile(path());
    Outcome outcome = mergeAndWrite(2000);
    if (c.refused) {
      EXPECT_EQ(outcome.status, 1);
      EXPECT_EQ(outcome.err, "\a\n\"" + path() + "\" holds conferences the DOS scan cannot keep; run with --blocks\n");
      // The refusal comes before the write, so the stored blocks and the time stamp are still
      // those from before the run.
      EXPECT_EQ(readFile(path()), before);
      EXPECT_EQ(modificationTime(path()), 1000);
      EXPECT_EQ(console().screen().attribute(), console().screen().normalAttribute());
    } else {
      EXPECT_EQ(outcome.status, -1) << outcome.err;
      // Main Board's 6 messages of this run and the 1 stored. The second block matches no row of
      // the table and adds nothing.
      EXPECT_EQ(table.row(0).counts[Counter::Messages], 7);
    }
  }
}

// A whole table keeps them: whole numbers and names are written, read back
// and found among thousands of rows, in any order of the blocks.
TEST_F(HistoryFileTest, AWholeTableWritesAndReadsBackWholeNumbersAndNames) {
  // Exactly 64 bytes long, so it must be written and read back without losing a letter.
  const std::string longName = "Sixty-four bytes are kept of this name, and the rest of it is cu";
  std::vector<ConferenceRecord> rows(5000);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Numbers in steps of 13 run up to 4999 x 13 = 64987, well past the 9999 of a DOS table.
    rows[i].number = std::to_string(i * 13);
    rows[i].name = "Hub Echo " + std::to_string(i * 13);
  }
  rows[4999].name = longName;  // number 64987
  rows[4999].counts[Counter::Messages] = 5;
  rows[1000].counts[Counter::Messages] = 3;  // number 13000
  // Three rows out of 5000 have messages, so the file gets three blocks, in table order.
  rows[0].counts[Counter::Messages] = 1;
  table = ConferenceTable::whole(rows);
  dates.startDateText = "1/5/26";
  ASSERT_EQ(mergeAndWrite(0).status, -1);
  EXPECT_EQ(readFile(path()), dosText(join({{"1/5/26"},
                                            block("Hub Echo 0", "0", {0, 0, 0, 0, 0, 0, 0, 0, 1}),
                                            block("Hub Echo 13000", "13000", {0, 0, 0, 0, 0, 0, 0, 0, 3}),
                                            block(longName, "64987", {0, 0, 0, 0, 0, 0, 0, 0, 5})})));

  // Read back in the other order, added to a newer run's counts.
  writeHistory(join({{"1/5/26"},
                     block(longName, "64987", {0, 0, 0, 0, 0, 0, 0, 0, 5}),
                     block("Hub Echo 13000", "13000", {0, 0, 0, 0, 0, 0, 0, 0, 3}),
                     block("Hub Echo 0", "0", {0, 0, 0, 0, 0, 0, 0, 0, 1})}),
               1000);
  // The table still holds the counts of the first pass, and the history is older than the input
  // time, so each stored count is added to itself: 5 + 5, 3 + 3 and 1 + 1 make the total of 18.
  ASSERT_EQ(mergeAndWrite(2000).status, -1);
  EXPECT_EQ(table.row(4999).counts[Counter::Messages], 10);
  EXPECT_EQ(table.row(1000).counts[Counter::Messages], 6);
  EXPECT_EQ(table.row(0).counts[Counter::Messages], 2);
  EXPECT_EQ(totals[Counter::Messages], 18);
}
