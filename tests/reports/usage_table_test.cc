/*
 * Draws the usage table through a file sink or a console sink and compares the result with
 * expected text, as bytes from the file and as cells from the screen. Each test passes the
 * conference table and the grand totals separately, so the two can be made to disagree. File tests
 * write into a scratch directory, close the file, read it back and compare it with UTF-8 literals
 * converted to code page 437. Screen tests install a ScreenUnderTest before drawing, since that is
 * the console they read back, and the keys given to it answer the -more- prompts.
 */
#include "reports/usage_table.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "model/program_title.h"
#include "platform/run_end.h"
#include "reports/console_sinks.h"
#include "reports/file_sinks.h"
#include "reports/report_test_support.h"
#include "support/fixtures.h"

using reporttest::cells;
using reporttest::fileBytes;
using reporttest::readerTotals;
using reporttest::ScreenUnderTest;
using reporttest::setRow;

namespace {

// The ANSI test cannot reuse this text and spells the lines out again, because there each heading
// line starts with its own colour code.
const std::string kHeading =
    std::string("──────────────────────────────────────────────────────────────────────────────\n") + titleBanner +
    "\n" + "══════════════════════════════════════════════════════════════════════════════\n\n";
// Matches the board name and the default dates in drawIntoFile; a change to one has to be made in
// the other.
const std::string kPeriod = "My BBS                                                     1/5/05 to 12/22/26\n";
const std::string kBoxTop = "┌────────────────────────────────────────────────────────────────────────────┐\n";
// The two column lines differ just where Relay stands: the narrow one fills that place with line
// glyphs, so Total stays in the same column in both.
const std::string kWideColumns = "├───────────────────EZReader────QMail──ProDoor──PCBoard────Relay──────Total──┤\n";
const std::string kNarrowColumns = "├───────────────────EZReader────QMail──ProDoor──PCBoard───────────────Total──┤\n";
// The second line feed is the blank line between the box and the first conference row.
const std::string kBoxBottom = "└────────────────────────────────────────────────────────────────────────────┘\n\n";
// The screen tests do not reuse this rule or the closing one: the screen's rules run from column
// 20 to 77 and are checked cell by cell.
const std::string kFileRule = "                    ─────────────────────────────────────────────────────────\n";
const std::string kFileClose = "                    ═════════════════════════════════════════════════════════\n\n\n\n";

/// Three shown rows (a one-digit number, a two-digit one with a count of
/// thousands, a four-digit one with a long name and a million), one without messages.
ConferenceTable sampleTable() {
  ConferenceTable table;
  // The counts are passed as EZReader, QMail, RelayMail, ProDoor, PCBoard, messages, but drawn
  // with Relay after PCBoard. This row therefore appears as 10, 5, 2, 20, 3, 40.
  setRow(table, 0, "7", "General", 10, 5, 3, 2, 20, 40);
  setRow(table, 1, "12", "Programming", 1234, 0, 0, 0, 1, 1235);
  // Has a name but no messages, so it must be skipped without ending the table: the row after it
  // is still expected.
  setRow(table, 2, "123", "Empty", 0, 0, 0, 0, 0, 0);
  // Overflows its columns on purpose. The label takes 7 characters instead of 6 and the name 19
  // instead of 14, so the counts of this row start further right; this kind of table does not cut
  // names.
  setRow(table, 3, "4000", "Sysops and Cosysops", 1000000, 2, 0, 0, 3, 1000005);
  return table;
}

// The caller picks the relay total freely, whatever the rows hold; the tests use it to choose
// between the wide and the narrow form.
std::string drawIntoFile(const ConferenceTable& table, std::int32_t relayTotal, bool ansiOutput,
                         std::string_view start = "1/5/05", std::string_view end = "12/22/26") {
  ScratchDir dir;
  TextOutputFile file;
  // EXPECT and not ASSERT, because a fatal assertion returns without a value and so works only in
  // a function returning void.
  EXPECT_TRUE(file.openReplacing(dir.file("REPORT.TXT")));
  // The sums of the sample rows, for example 10 + 1,234 + 1,000,000 = 1,001,244 for EZReader and
  // 40 + 1,235 + 1,000,005 = 1,001,280 messages.
  GrandTotals totals = readerTotals(1001244, 7, relayTotal, 2, 24, 1001280);
  std::unique_ptr<ReportSink> sinkForm = makeFileSink(file, ReportForm{ansiOutput});
  ReportSink& sink = *sinkForm;
  printUsageTable(ReportContext{table, totals, {"My BBS", start, end}, {}}, sink);
  // The file has to be closed before it is read back, so that the comparison sees the finished
  // report.
  file.close();
  return readFile(dir.file("REPORT.TXT"));
}

// A normal row has 21 characters of label and name, then counts 7 wide. Two spaces follow each
// count up to PCBoard and four follow Relay, which puts the ends at columns 28, 37, 46, 55, 64 and
// 75. A total such as 1,001,244 is 9 wide and pushes the rest of its line two columns to the
// right.
TEST(UsageTableFile, WideFormWhenThereIsRelayMail) {
  std::string expected = kHeading + kPeriod + kBoxTop + kWideColumns + kBoxBottom +
                         "   [7] General       "
                         "     10  "
                         "      5  "
                         "      2  "
                         "     20  "
                         "      3    "
                         "     40\n" +
                         "  [12] Programming   "
                         "  1,234  "
                         "      0  "
                         "      0  "
                         "      1  "
                         "      0    "
                         "  1,235\n" +
                         " [4000] Sysops and Cosysops"
                         "1,000,000  "
                         "      2  "
                         "      0  "
                         "      3  "
                         "      0    "
                         "1,000,005\n" +
                         kFileRule +
                         "                     "
                         "1,001,244  "
                         "      7  "
                         "      2  "
                         "     24  "
                         "      3    "
                         "1,001,280\n" +
                         kFileClose;
  EXPECT_EQ(drawIntoFile(sampleTable(), 3, false), fileBytes(expected));
}

// The General row still has 3 relay messages, but its relay count is not drawn while its total
// stays 40, three more than the 37 of the columns shown. The 13 spaces after PCBoard are its usual
// 2, the 7 of the missing count and the 4 after it.
TEST(UsageTableFile, NarrowFormWhenTheRelayMailGrandTotalIsZeroEvenIfARowHasSome) {
  std::string expected = kHeading + kPeriod + kBoxTop + kNarrowColumns + kBoxBottom +
                         "   [7] General       "
                         "     10  "
                         "      5  "
                         "      2  "
                         "     20             "
                         "     40\n" +
                         "  [12] Programming   "
                         "  1,234  "
                         "      0  "
                         "      0  "
                         "      1             "
                         "  1,235\n" +
                         " [4000] Sysops and Cosysops"
                         "1,000,000  "
                         "      2  "
                         "      0  "
                         "      3             "
                         "1,000,005\n" +
                         kFileRule +
                         "                     "
                         "1,001,244  "
                         "      7  "
                         "      2  "
                         "     24             "
                         "1,001,280\n" +
                         kFileClose;
  EXPECT_EQ(drawIntoFile(sampleTable(), 0, false), fileBytes(expected));
}

TEST(UsageTableFile, HeadingWordsEndWhereTheirValuesEnd) {
  // Code page 437 has one byte per glyph, so a byte position is a column here; in UTF-8 each line
  // glyph takes three bytes. The position found counts from 0, so adding the word's length gives
  // the 1-based column of its last letter: EZReader is found at 20, and 20 + 8 = 28.
  std::string wide = reporttest::cp437(kWideColumns);
  std::string narrow = reporttest::cp437(kNarrowColumns);
  // 1-based end columns: 28, 37, 46, 55, 64 (Relay), 75.
  EXPECT_EQ(wide.find("EZReader") + 8, 28u);
  EXPECT_EQ(wide.find("QMail") + 5, 37u);
  EXPECT_EQ(wide.find("ProDoor") + 7, 46u);
  EXPECT_EQ(wide.find("PCBoard") + 7, 55u);
  EXPECT_EQ(wide.find("Relay") + 5, 64u);
  EXPECT_EQ(wide.find("Total") + 5, 75u);
  EXPECT_EQ(narrow.find("Total") + 5, 75u);
  EXPECT_EQ(wide.size(), 79u);  // 78 columns and the line feed
  EXPECT_EQ(narrow.size(), 79u);
}

// The empty start date leaves the end date alone at the right, without the word "to". The one
// conference has no messages, so the rule above the totals follows the box directly.
TEST(UsageTableFile, ATableWithoutMessagesGivesTheRulesAndAZeroTotalLine) {
  ConferenceTable table;
  setRow(table, 0, "1", "Quiet", 0, 0, 0, 0, 0, 0);
  ScratchDir dir;
  TextOutputFile file;
  ASSERT_TRUE(file.openReplacing(dir.file("R.TXT")));
  GrandTotals totals;
  std::unique_ptr<ReportSink> sinkForm = makeFileSink(file, ReportForm{false});
  ReportSink& sink = *sinkForm;
  printUsageTable(ReportContext{table, totals, {"My BBS", "", "12/22/26"}, {}}, sink);
  file.close();
  std::string expected = kHeading + "My BBS                                                               12/22/26\n" +
                         kBoxTop + kNarrowColumns + kBoxBottom + kFileRule +
                         "                     "
                         "      0  "
                         "      0  "
                         "      0  "
                         "      0             "
                         "      0\n" +
                         kFileClose;
  EXPECT_EQ(readFile(dir.file("R.TXT")), fileBytes(expected));
}

TEST(UsageTableFile, RowsStopAtTheEndRow) {
  ConferenceTable table = sampleTable();
  // Rows 2 and 3 keep their contents, so the missing Sysops row shows that drawing stops at the
  // empty name instead of skipping over it.
  table.row(1).name.clear();  // the end row now: rows after it are not shown
  std::string bytes = drawIntoFile(table, 3, false);
  EXPECT_NE(bytes.find("[7] General"), std::string::npos);
  EXPECT_EQ(bytes.find("Programming"), std::string::npos);
  EXPECT_EQ(bytes.find("Sysops"), std::string::npos);
}

TEST(UsageTableFile, AnsiFormColoursTheHeadingRedAndTheTableWhite) {
  ConferenceTable table;
  setRow(table, 0, "7", "General", 1, 0, 0, 0, 0, 1);
  ScratchDir dir;
  TextOutputFile file;
  ASSERT_TRUE(file.openReplacing(dir.file("R.TXT")));
  GrandTotals totals = readerTotals(1, 0, 0, 0, 0, 1);
  std::unique_ptr<ReportSink> sinkForm = makeFileSink(file, ReportForm{true});
  ReportSink& sink = *sinkForm;
  printUsageTable(ReportContext{table, totals, {"My BBS", "1/5/05", "12/22/26"}, {}}, sink);
  file.close();
  // Code 1;44 sets bold on blue and 2J clears the screen. Red (31) is repeated on each heading
  // line, white (37) is set once before the box and holds for the rest of the table, and 0 resets
  // the attributes at the end.
  std::string expected = std::string("\x1b[1;44m\n\x1b[2J\n") +
                         "\x1b[31m──────────────────────────────────────────────────────────────────────────────\n" +
                         "\x1b[31m" + titleBanner + "\n" +
                         "\x1b[31m══════════════════════════════════════════════════════════════════════════════\n\n" +
                         "\x1b[31m" + kPeriod + "\x1b[37m" + kBoxTop + kNarrowColumns + kBoxBottom +
                         "   [7] General       "
                         "      1  "
                         "      0  "
                         "      0  "
                         "      0             "
                         "      1\n" +
                         kFileRule +
                         "                     "
                         "      1  "
                         "      0  "
                         "      0  "
                         "      0             "
                         "      1\n" +
                         kFileClose + "\x1b[0m\n";
  EXPECT_EQ(readFile(dir.file("R.TXT")), fileBytes(expected));
}

/// A table of `rows` conferences numbered 1 up, each with one EZReader message.
ConferenceTable tableOfRows(int rows) {
  ConferenceTable table;
  for (int i = 0; i < rows; ++i) {
    // setRow empties the row after the one it fills, so the rows must be filled in ascending
    // order; going backwards would wipe the row filled just before.
    setRow(table, static_cast<std::size_t>(i), std::to_string(i + 1), "C" + std::to_string(i + 1), 1, 0, 0, 0, 0, 1);
  }
  return table;
}

// Needs a ScreenUnderTest to be alive in the caller. The rows argument should equal the number of
// conferences, since each has one EZReader message and the value serves as both totals.
void drawOnScreen(const ConferenceTable& table, std::int32_t rows, bool screenColor) {
  GrandTotals totals = readerTotals(rows, 0, 0, 0, 0, rows);
  std::unique_ptr<ReportSink> sinkForm = makeConsoleSink(screenColor);
  ReportSink& sink = *sinkForm;
  printUsageTable(ReportContext{table, totals, {"My BBS", "1/5/05", "12/22/26"}, {}}, sink);
}

TEST(UsageTableScreen, PagesNineteenRowsOnTheFirstScreenAndTwentyFourOnTheNext) {
  // One key for each expected pause; neither x nor a space ends the run.
  ScreenUnderTest test({'x', ' '});
  drawOnScreen(tableOfRows(45), 45, false);
  // Fatal, because the pictures are indexed below. The period line, the box and the blank line
  // take rows 1 to 5, leaving rows 6 to 24 for 19 conferences. The next screen has 24, and 45 - 19
  // - 24 = 2 remain for the last.
  ASSERT_EQ(test.pictures().size(), 2u);

  const Screen& first = test.pictures()[0];
  EXPECT_EQ(first.trimmedRow(1),
            reporttest::cp437("My BBS                                                     1/5/05 to 12/22/26"));
  EXPECT_EQ(cells(first, 2, 1, 1), "┌");
  EXPECT_EQ(cells(first, 3, 1, 8), "├───────");
  EXPECT_EQ(first.trimmedRow(5), "");
  EXPECT_EQ(first.trimmedRow(6).substr(0, 21), "   [1] C1            ");
  EXPECT_EQ(first.trimmedRow(24).substr(0, 21), "  [19] C19           ");
  EXPECT_EQ(first.trimmedRow(25), "-more-");

  const Screen& second = test.pictures()[1];
  EXPECT_EQ(second.trimmedRow(1).substr(0, 21), "  [20] C20           ");
  EXPECT_EQ(second.trimmedRow(24).substr(0, 21), "  [43] C43           ");
  EXPECT_EQ(second.trimmedRow(25), "-more-");

  // The last rows, then the total block with the screen's rules.
  const Screen& last = test.screen();
  // No key is read after the second pause, so the end of the table is checked on the live screen
  // and not in a picture.
  EXPECT_EQ(last.trimmedRow(1).substr(0, 21), "  [44] C44           ");
  EXPECT_EQ(last.trimmedRow(2).substr(0, 21), "  [45] C45           ");
  EXPECT_EQ(cells(last, 3, 1, 21), "                   ──");
  // Column 77 holds the last glyph of the rule and column 78 is already blank.
  EXPECT_EQ(cells(last, 3, 77, 2), "─ ");
  EXPECT_EQ(last.trimmedRow(4), "                          45        0        0        0                  45");
  EXPECT_EQ(cells(last, 5, 19, 3), " ══");
  EXPECT_EQ(cells(last, 5, 77, 2), "═ ");
  EXPECT_EQ(last.cursorRow(), 6);
}

// The 19th conference lands on row 24, the last one before the prompt, so the pause comes although
// no conference is left. The total block then starts at row 1 of the new screen.
TEST(UsageTableScreen, ALastRowThatFillsTheScreenPausesBeforeTheTotalBlock) {
  ScreenUnderTest test({'x'});
  drawOnScreen(tableOfRows(19), 19, false);
  ASSERT_EQ(test.pictures().size(), 1u);
  EXPECT_EQ(test.pictures()[0].trimmedRow(24).substr(0, 21), "  [19] C19           ");
  EXPECT_EQ(test.pictures()[0].trimmedRow(25), "-more-");
  EXPECT_EQ(cells(test.screen(), 1, 20, 2), "──");
  EXPECT_EQ(test.screen().trimmedRow(2).substr(0, 28), "                          19");
}

// The 18th conference is drawn on row 23, so the rule, the totals, the closing rule and the
// cursor's line would need rows 24 to 27. Scrolling by two moves the conference to row 21 and
// leaves the cursor's line empty at row 25.
TEST(UsageTableScreen, EighteenRowsNeedNoPause) {
  ScreenUnderTest test({});
  drawOnScreen(tableOfRows(18), 18, false);
  EXPECT_TRUE(test.pictures().empty());
  // The total block scrolls the screen up two rows.
  EXPECT_EQ(test.screen().trimmedRow(21).substr(0, 21), "  [18] C18           ");
  EXPECT_EQ(cells(test.screen(), 22, 20, 1), "─");
  EXPECT_EQ(test.screen().trimmedRow(23).substr(0, 28), "                          18");
  EXPECT_EQ(cells(test.screen(), 24, 20, 1), "═");
  EXPECT_EQ(test.screen().trimmedRow(25), "");
}

TEST(UsageTableScreen, NAtMoreEndsTheRunWithStatusOneInNormalVideo) {
  for (int key : {'n', 'N'}) {
    ScreenUnderTest test({key});
    // A value the run is not expected to end with, so a drawing that returns normally fails the
    // check below.
    int status = -1;
    try {
      // Drawn in colour so that the attribute check means something: the table's white on blue
      // must be gone once the exception has left the drawing.
      drawOnScreen(tableOfRows(30), 30, true);
    } catch (const RunEnd& end) {
      status = end.status;
    }
    EXPECT_EQ(status, 1);
    EXPECT_EQ(test.screen().attribute(), test.screen().normalAttribute());
    // Nothing was written after the prompt.
    EXPECT_EQ(test.screen().trimmedRow(25), "-more-");
    EXPECT_EQ(test.screen().trimmedRow(24).substr(0, 21), "  [19] C19           ");
  }
}

TEST(UsageTableScreen, ColourDrawsThePeriodLineLightRedOnBlueAndTheTableWhiteOnBlue) {
  ScreenUnderTest test({});
  drawOnScreen(tableOfRows(2), 2, true);
  // The high digit of an attribute is the background and the low one the text: 1 is blue, C light
  // red, F white. Note that cell takes the column first and then the row, while cells takes the
  // row first.
  EXPECT_EQ(test.screen().cell(1, 1).attr, 0x1C);
  EXPECT_EQ(test.screen().cell(80, 1).attr, 0x1C);  // the cleared screen is light red on blue
  EXPECT_EQ(test.screen().cell(1, 2).attr, 0x1F);
  // Column 4 is the bracket of the label and column 28 the last digit of the EZReader count, so
  // both ends of a conference row are covered.
  EXPECT_EQ(test.screen().cell(4, 6).attr, 0x1F);
  EXPECT_EQ(test.screen().cell(28, 6).attr, 0x1F);
}

TEST(UsageTableScreen, WithoutColourTheScreenKeepsItsAttribute) {
  ScreenUnderTest test({});
  drawOnScreen(tableOfRows(2), 2, false);
  EXPECT_EQ(test.screen().cell(1, 1).attr, 0x07);
  EXPECT_EQ(test.screen().cell(4, 6).attr, 0x07);
  EXPECT_EQ(test.screen().trimmedRow(6), "   [1] C1                  1        0        0        0                   1");
}

/// A whole table (the walk modes'): numbers up to 65535, names longer than
/// their column in code page 437 and in UTF-8.
ConferenceTable wholeTable() {
  std::vector<ConferenceRecord> rows(4);
  ConferenceTable table = ConferenceTable::whole(rows);
  setRow(table, 0, "5", "Games & Puzzles Galore", 1, 0, 0, 0, 0, 1);
  // This name and the next are the same 20 characters in two encodings: é is the two bytes C3 A9
  // in UTF-8 and the single byte 82 in code page 437.
  setRow(table, 1, "65000", "Caf\xC3\xA9 Soci\xC3\xA9t\xC3\xA9 Anonyme", 2, 0, 0, 0, 0, 2);
  setRow(table, 2, "300", "Caf\x82 Soci\x82t\x82 Anonyme", 3, 0, 0, 0, 0, 3);
  setRow(table, 3, "10000", "Short", 4, 0, 0, 0, 0, 4);
  return table;
}

// The rows of the table as the form draws them.
std::vector<std::string> wholeRows(ReportForm form) {
  ScratchDir dir;
  TextOutputFile file;
  EXPECT_TRUE(file.openReplacing(dir.file("R.TXT")));
  GrandTotals totals = readerTotals(10, 0, 0, 0, 0, 10);
  std::unique_ptr<ReportSink> sink = makeFileSink(file, form);
  // The temporary table lives until the end of this full expression, so it is still there while
  // the report is drawn.
  printUsageTable(ReportContext{wholeTable(), totals, {"My BBS", "", ""}, {}}, *sink);
  file.close();
  std::string bytes = readFile(dir.file("R.TXT"));
  std::vector<std::string> rows;
  // Steps over each CR LF; anything after the last one is not looked at.
  for (std::size_t at = 0, end = 0; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2) {
    std::string line = bytes.substr(at, end - at);
    // Keeps lines that start with spaces and a number in brackets, which leaves out the heading,
    // the box, the rules and the total line.
    if (std::regex_search(line, std::regex(R"(^ +\[\d+\] )"))) rows.push_back(line);
  }
  return rows;
}

// The counts columns of a row of n EZReader messages, narrow form.
std::string countsOf(int n) {
  // Fits one-digit values, where six spaces and the digit fill a count of 7. A label of 8, a space
  // and a name of 14 come before it, so the counts end two columns further right than in an
  // ordinary table, the last at 77.
  return "      " + std::to_string(n) + "        0        0        0                   " + std::to_string(n);
}

// In the UTF-8 name the 14th byte is the first half of an é, so the cut falls back to 13 bytes and
// a space fills the column.
TEST(UsageTableFile, AWholeTableRightAlignsItsLabelsAndCutsItsNamesToTheColumn) {
  // Code page 437: 14 bytes, a UTF-8 name cut at a character boundary (13).
  EXPECT_EQ(wholeRows(ReportForm{false}), (std::vector<std::string>{
                                              "     [5] Games & Puzzle" + countsOf(1),
                                              " [65000] Caf\xC3\xA9 Soci\xC3\xA9t " + countsOf(2),
                                              "   [300] Caf\x82 Soci\x82t\x82 A" + countsOf(3),
                                              " [10000] Short         " + countsOf(4),
                                          }));
}

// Fourteen characters of the accented name take 17 bytes in UTF-8, so the column is measured in
// characters here, and both encodings give the same text.
TEST(UsageTableFile, AWholeTableInUtf8CutsItsNamesToFourteenCharacters) {
  // A name in UTF-8 keeps its characters; one in code page 437 is decoded.
  EXPECT_EQ(wholeRows(ReportForm{false, ReportCharset::Utf8}),
            (std::vector<std::string>{
                "     [5] Games & Puzzle" + countsOf(1),
                " [65000] Caf\xC3\xA9 Soci\xC3\xA9t\xC3\xA9 A" + countsOf(2),
                "   [300] Caf\xC3\xA9 Soci\xC3\xA9t\xC3\xA9 A" + countsOf(3),
                " [10000] Short         " + countsOf(4),
            }));
}

TEST(UsageTableScreen, AWholeTableFitsItsRowsToTheScreensColumns) {
  ScreenUnderTest test({});
  std::unique_ptr<ReportSink> sink = makeConsoleSink(false);
  printUsageTable(ReportContext{wholeTable(), readerTotals(10, 0, 0, 0, 0, 10), {"My BBS", "", ""}, {}}, *sink);
  EXPECT_EQ(cells(test.screen(), 6, 1, 80), "     [5] Games & Puzzle" + countsOf(1) + std::string(3, ' '));
  // Without glyph decoding each byte of the UTF-8 name fills a cell of its own, C3 as ├ and A9 as
  // ⌐, and the name is cut by bytes as in the code page file.
  EXPECT_EQ(cells(test.screen(), 7, 1, 80), " [65000] Caf├⌐ Soci├⌐t " + countsOf(2) + std::string(3, ' '));
  EXPECT_EQ(cells(test.screen(), 8, 1, 80), "   [300] Café Société A" + countsOf(3) + std::string(3, ' '));

  // Where the screen shows a UTF-8 text in code page 437 glyphs (the walk
  // modes), its columns are its characters.
  ScreenUnderTest glyphs({});
  // The second console is now the installed one, and screen() reads whichever is installed, so
  // test.screen() would no longer show the first drawing from here on.
  std::unique_ptr<ReportSink> glyphSink = makeConsoleSink(false, ScreenTexts::Utf8AsGlyphs);
  printUsageTable(ReportContext{wholeTable(), readerTotals(10, 0, 0, 0, 0, 10), {"My BBS", "", ""}, {}}, *glyphSink);
  EXPECT_EQ(cells(glyphs.screen(), 7, 1, 80), " [65000] Café Société A" + countsOf(2) + std::string(3, ' '));
  EXPECT_EQ(cells(glyphs.screen(), 8, 1, 80), "   [300] Café Société A" + countsOf(3) + std::string(3, ' '));
}

}  // namespace
