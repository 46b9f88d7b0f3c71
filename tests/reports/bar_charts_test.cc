/*
 * Pins down the bar charts from the scale arithmetic up to whole reports. The number functions
 * barScale, barLength and largestReaderCount are checked with small tables of cases.
 * printBarCharts is then run through a file sink, whose bytes are read back, and through a console
 * sink, where each pause leaves a picture of the screen. drawIntoFile and drawOnScreen build the
 * ReportContext for these two paths. The reader totals are handed over apart from the conference
 * table, so a test must keep the two in step itself where that matters.
 */
#include "reports/bar_charts.h"

#include <gtest/gtest.h>

#include <climits>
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
using reporttest::repeated;
using reporttest::ScreenUnderTest;
using reporttest::setRow;

namespace {

// ---- Scales and bar lengths ----

struct ScaleCase {
  std::int32_t largest;
  // The tests below meet 60 as the divisor of the reader bars and 55 as that of the one-line form
  // and of the totals.
  std::int32_t divisor;
  std::int32_t scale;
};

// The cases stand in pairs on both sides of a step: 125 / 60 is 2 remainder 5 and stays 2, while
// 126 leaves 6 and gives 3. Zero and negative counts give 1, so an automatic scale can be divided
// by.
TEST(BarScale, IsOneBelowTheDivisorElseTheQuotientRoundedUpOnARemainderAboveFive) {
  const ScaleCase cases[] = {
      {0, 60, 1},
      {-5, 60, 1},
      {59, 60, 1},
      {60, 60, 1},
      {65, 60, 1},
      {66, 60, 2},
      {120, 60, 2},
      {125, 60, 2},
      {126, 60, 3},
      {54, 55, 1},
      {60, 55, 1},
      {61, 55, 2},
      {110, 55, 2},
      {120, 55, 3},
      {INT32_MAX, 60, 35791395},  // remainder 7
      {INT32_MAX, 55, 39045158},  // remainder 12
  };
  for (const ScaleCase& c : cases) {
    EXPECT_EQ(barScale(c.largest, c.divisor), c.scale) << c.largest << " / " << c.divisor;
  }
}

struct LengthCase {
  std::int32_t count;
  std::int32_t scale;
  int length;
};

// The length is the quotient rounded up, so a positive count at a positive scale shows at least
// one character: 7 at 2 gives 4, and 1 at 32767 gives 1. The cut comes last: 120 at 2 would be 60
// and becomes 52. The rows near INT32_MAX rule out 32-bit shortcuts such as adding scale - 1
// before dividing: 2147483647 / 50000000 is 42.9 and must give 43.
TEST(BarLength, IsTheCountOverTheScaleRoundedUpAndAtMost52) {
  const LengthCase cases[] = {
      {0, 1, 0},
      {-3, 1, 0},
      {1, 1, 1},
      {52, 1, 52},
      {53, 1, 52},
      {7, 2, 4},
      {120, 2, 52},
      {1, 9, 1},
      {100, 9, 12},
      {5, 0, 0},  // a scale of 0 gives no bar
      {5, -1, 0},
      {5, -25536, 0},  // Scale=40000 wraps to a negative scale
      {1, 32767, 1},
      {32768, 32767, 2},
      {INT32_MAX, 32767, 52},
      {INT32_MAX, 35791395, 52},  // the largest automatic reader scale
      // 52 x S no longer fits 32 bits: the bar still follows the rule.
      {INT32_MAX, 50000000, 43},
      {100000000, 100000000, 1},
      {INT32_MAX, INT32_MAX, 1},
      {1, INT32_MAX, 1},
  };
  for (const LengthCase& c : cases) {
    EXPECT_EQ(barLength(c.count, c.scale), c.length) << c.count << " at " << c.scale;
  }
}

TEST(LargestReaderCount, TakesTheFiveReaderCountersOfTheUsedRowsOnly) {
  ConferenceTable table;
  EXPECT_EQ(largestReaderCount(table), 0);
  // After the row index, setRow takes the number, the name, the counters of EZReader, QMail,
  // RelayMail, ProDoor and PCBoard in this order, and the message count last.
  setRow(table, 0, "1", "A", 3, 4, 5, 6, 7, 500);  // the message count is no reader counter
  setRow(table, 1, "2", "B", 0, 0, 0, 0, 90, 90);
  // QNet is not among the five readers, so its 1000 must not win over the 90 of PCBoard.
  table.row(1).counts[Counter::QNet] = 1000;
  EXPECT_EQ(largestReaderCount(table), 90);
  table.row(3).counts[Counter::PcBoard] = 5000;  // past the end row
  EXPECT_EQ(largestReaderCount(table), 90);
  setRow(table, 0, "1", "A", -3, -4, -5, -6, -7, 0);
  // An empty name ends the used rows, so row 1 drops out although its counter still holds 90. Row
  // 0 has negative counters alone, and the result stays at 0 instead of going below it.
  table.row(1).name.clear();
  EXPECT_EQ(largestReaderCount(table), 0);
}

// ---- The file form ----

const std::string kHeading =
    std::string("──────────────────────────────────────────────────────────────────────────────\n") + titleBanner +
    "\n" + "══════════════════════════════════════════════════════════════════════════════\n\n";
// Board name, gap and dates belong to the texts "My BBS", "1/5/05" and "12/22/26" that
// drawIntoFile puts in its context; a change there must be made here too.
const std::string kPeriod = "My BBS" + std::string(53, ' ') + "1/5/05 to 12/22/26\n";

// The tests fill these by position, so the order of the fields matters: {true, false, true, false}
// is ANSI output in the one-line form, and {} is the plain reader form.
struct ChartFlags {
  bool ansiOutput = false;
  bool totalBarOnly = false;
  bool confOnly = false;
  bool barChartOnly = false;
};

/// Two conferences of the reader form and one without messages between them.
ConferenceTable readerTable() {
  ConferenceTable table;
  setRow(table, 0, "7", "General", 120, 7, 0, 1, 0, 128);
  setRow(table, 1, "3", "Nothing", 0, 0, 0, 0, 0, 0);
  setRow(table, 2, "12", "Programming", 0, 0, 3, 0, 5, 8);
  return table;
}

// Draws the charts into a scratch file and returns its bytes. The five totals are arguments and
// are not summed from the table, so a test can give figures its rows do not have.
std::string drawIntoFile(const ConferenceTable& table, std::int32_t readerScale, const ChartFlags& flags,
                         std::int32_t ez, std::int32_t qm, std::int32_t relay, std::int32_t pd, std::int32_t pcb) {
  ScratchDir dir;
  // Declared ahead of the sink that is made over it, so it is destroyed after the sink.
  TextOutputFile file;
  EXPECT_TRUE(file.openReplacing(dir.file("REPORT.TXT")));
  GrandTotals totals = readerTotals(ez, qm, relay, pd, pcb);
  std::unique_ptr<ReportSink> sinkForm = makeFileSink(file, ReportForm{flags.ansiOutput});
  ReportSink& sink = *sinkForm;
  // The false in front of readerScale turns the automatic scale off, so the bars are drawn with
  // exactly the scale the test passes.
  printBarCharts(ReportContext{table,
                               totals,
                               {"My BBS", "1/5/05", "12/22/26"},
                               {{false, readerScale}, flags.totalBarOnly, flags.confOnly, flags.barChartOnly}},
                 sink);
  // Closed before it is read back, so that the comparison sees the finished file.
  file.close();
  return readFile(dir.file("REPORT.TXT"));
}

// Totals 120, 7, 3, 1, 5: totals scale 3, so 40, 3, 1, 1 and 2 characters.
std::string totalsBars() {
  // The scale of 3 comes from divisor 55, where 120 gives 2 remainder 10. The reader scale of 2
  // that the tests pass has no part in it: at 2 the first bar would be cut at 52 instead of
  // showing 40.
  return fileBytes("        EZReader ▐") + repeated("█", 40) +
         fileBytes(
             " 120\n"
             "        QMail    ▐░░░ 7\n"
             "        RelayMail▐▓ 3\n"
             "        ProDoor  ▐▒ 1\n"
             "        PCBoard  ▐▓▓ 5\n");
}

// A conference without messages gets no heading, and a reader whose counter is 0 gets no line, so
// General lists three readers and Programming two. A heading shorter than 11 characters is filled
// up with blanks: "General:" takes three, "Programming:" none.
TEST(BarChartsFile, ReaderFormDrawsABarPerReaderWithMessagesAndTheTotals) {
  // Reader scale 2 (largest counter 120): 120 gives 52 (60 cut), 7 gives 4, 1 gives 1.
  const std::int32_t readerScale = barScale(largestReaderCount(readerTable()), 60);
  // The bar lengths below are worked out for this scale, so another value ends the test here
  // instead of showing up as a long difference of bytes.
  ASSERT_EQ(readerScale, 2);
  std::string bytes = drawIntoFile(readerTable(), readerScale, {}, 120, 7, 3, 1, 5);
  std::string expected = fileBytes(kHeading + kPeriod + "\n  [7] General:   \n") + fileBytes("        EZReader ▐") +
                         repeated("█", 52) + fileBytes(" 120\n") +
                         fileBytes(
                             "        QMail    ▐░░░░ 7\n"
                             "        ProDoor  ▐▒ 1\n"
                             "\n [12] Programming:\n"
                             "        RelayMail▐▓▓ 3\n"
                             "        PCBoard  ▐▓▓▓ 5\n"
                             "      \nTotals:\n") +
                         totalsBars() + fileBytes("\n                  136 Messages Analyzed\n\n\n");
  EXPECT_EQ(bytes, expected);
}

// The sum is 600000 + 400000 + 234567, taken from the totals and written with commas. The 999 is
// the row's own message count, which must not reach the report; totalBarOnly keeps the conference
// lines out as well.
TEST(BarChartsFile, MessagesAnalyzedIsTheSumOfTheFiveReaderTotals) {
  ConferenceTable table;
  setRow(table, 0, "1", "A", 1, 0, 0, 0, 0, 999);
  std::string bytes = drawIntoFile(table, 1, {false, true, false, false}, 600000, 400000, 0, 0, 234567);
  EXPECT_NE(bytes.find(fileBytes("\n                  1,234,567 Messages Analyzed\n\n\n")), std::string::npos);
  EXPECT_EQ(bytes.find("999"), std::string::npos);
}

// The line feed ahead of a conference heading belongs to that conference. Without one, the six
// blanks of the totals heading follow the period line directly, and readers with a total of 0 get
// no bar.
TEST(BarChartsFile, AnEmptyTableGivesTheHeaderTheTotalsHeadingAndZeroMessages) {
  ConferenceTable table;
  std::string bytes = drawIntoFile(table, 1, {}, 0, 0, 0, 0, 0);
  EXPECT_EQ(bytes,
            fileBytes(kHeading + kPeriod + "      \nTotals:\n" + "\n                  0 Messages Analyzed\n\n\n"));
}

// The first byte already belongs to the EZReader total: the banner, the period line and the
// "Totals:" heading are absent. The next test shows the banner absent without barChartOnly too.
TEST(BarChartsFile, TotalBarOnlyWritesNoHeaderAndNoConferences) {
  std::string bytes = drawIntoFile(readerTable(), 2, {false, true, false, true}, 120, 7, 3, 1, 5);
  EXPECT_EQ(bytes, totalsBars() + fileBytes("\n                  136 Messages Analyzed\n\n\n"));
}

// The full one-line form has one line feed ahead of the conferences and one after them. With the
// conferences left out, the two stand together at the start.
TEST(BarChartsFile, TotalBarOnlyWithConfOnlyKeepsTheTwoBlankLinesOfTheOneLineForm) {
  std::string bytes = drawIntoFile(readerTable(), 2, {false, true, true, false}, 120, 7, 3, 1, 5);
  EXPECT_EQ(bytes, fileBytes("\n\n") + totalsBars() + fileBytes("\n                  136 Messages Analyzed\n\n\n"));
}

// Label, edge and count are still written, and just the bar between edge and count is empty. The
// scale is 40000 - 65536, the value a signed 16-bit number takes for 40000.
TEST(BarChartsFile, AScaleOfZeroOrLessDrawsTheLinesWithoutBars) {
  ConferenceTable table;
  setRow(table, 0, "7", "General", 3, 0, 0, 0, 0, 3);
  std::string bytes = drawIntoFile(table, -25536, {}, 3, 0, 0, 0, 0);
  EXPECT_NE(bytes.find(fileBytes("\n  [7] General:   \n        EZReader ▐ 3\n      \n")), std::string::npos);
}

/// Five conferences for the one-line form: the fifth takes the first style again.
ConferenceTable oneLineTable() {
  ConferenceTable table;
  setRow(table, 0, "1", "One", 10, 0, 0, 0, 0, 10);
  setRow(table, 1, "2", "Two", 0, 20, 0, 0, 0, 20);
  // Without messages the row is left out and uses up no style, so "Three" still takes the third
  // one.
  setRow(table, 2, "9", "Skipped", 0, 0, 0, 0, 0, 0);
  setRow(table, 3, "3", "Three", 0, 0, 0, 30, 0, 30);
  setRow(table, 4, "44", "Four", 0, 0, 0, 0, 40, 40);
  // The four-digit number and the name of more than 11 characters overrun their columns, which
  // pushes the bar to the right and cuts nothing.
  setRow(table, 5, "1234", "A long conference", 0, 0, 5, 0, 0, 5);
  return table;
}

// The style goes by the place among the printed conferences and not by the reader that holds the
// messages: "Three" has ProDoor messages alone and is drawn with ▓, while the ProDoor total below
// has ▒. In the totals RelayMail and PCBoard share ▓.
TEST(BarChartsFile, OneLineFormTakesTheFourStylesInTurn) {
  std::string bytes = drawIntoFile(oneLineTable(), 1, {false, false, true, false}, 10, 20, 5, 30, 40);
  // Message scale 1 (largest 40 is below 55); totals scale 1 as well.
  std::string expected =
      fileBytes(kHeading + kPeriod + "\n") + fileBytes("  [1] One        ▐") + repeated("█", 10) + fileBytes(" 10\n") +
      fileBytes("  [2] Two        ▐") + repeated("░", 20) + fileBytes(" 20\n") + fileBytes("  [3] Three      ▐") +
      repeated("▓", 30) + fileBytes(" 30\n") + fileBytes(" [44] Four       ▐") + repeated("▒", 40) +
      fileBytes(" 40\n") + fileBytes("[1234] A long conference▐") + repeated("█", 5) + fileBytes(" 5\n") +
      fileBytes("\n") + fileBytes("        EZReader ▐") + repeated("█", 10) + fileBytes(" 10\n") +
      fileBytes("        QMail    ▐") + repeated("░", 20) + fileBytes(" 20\n") + fileBytes("        RelayMail▐") +
      repeated("▓", 5) + fileBytes(" 5\n") + fileBytes("        ProDoor  ▐") + repeated("▒", 30) + fileBytes(" 30\n") +
      fileBytes("        PCBoard  ▐") + repeated("▓", 40) + fileBytes(" 40\n") +
      fileBytes("\n                  105 Messages Analyzed\n\n\n");
  EXPECT_EQ(bytes, expected);
}

// The reader scale of 1 passed here must have no effect on the conference bars: it would draw 19
// characters for "Small", where the message scale of 19 draws one. "Big" comes to 1000 / 19,
// rounded up to 53, and is cut to 52.
TEST(BarChartsFile, OneLineFormScalesByTheLargestMessageCount) {
  ConferenceTable table;
  setRow(table, 0, "1", "Big", 0, 0, 0, 0, 1000, 1000);  // message scale 19 (1000 / 55, remainder 10)
  setRow(table, 1, "2", "Small", 0, 0, 0, 0, 19, 19);
  std::string bytes = drawIntoFile(table, 1, {false, false, true, false}, 0, 0, 0, 0, 1019);
  EXPECT_NE(bytes.find(fileBytes("  [1] Big        ▐") + repeated("█", 52) + fileBytes(" 1,000\n")), std::string::npos);
  EXPECT_NE(bytes.find(fileBytes("  [2] Small      ▐") + repeated("░", 1) + fileBytes(" 19\n")), std::string::npos);
}

// The number column grows to the longest number of the table: "[65000]" takes 7 characters, so
// "[7]" gets four blanks and "[300]" two, while "[7]" has two blanks in the tables above. Names
// are still cut at 19 bytes, which is just the length of "The Long Conference".
TEST(BarChartsFile, AWholeTablesLabelsStandInOneColumnAndKeepADosNamesNineteenBytes) {
  ConferenceTable table = ConferenceTable::whole(std::vector<ConferenceRecord>(3));
  setRow(table, 0, "7", "General", 1, 0, 0, 0, 0, 1);
  setRow(table, 1, "65000", "The Long Conference Name Of This Hub", 2, 0, 0, 0, 0, 2);
  // One byte for the x, 14 for seven letters, one for the blank and two for the next letter make
  // 18; the letter after that would take bytes 19 and 20.
  setRow(table, 2, "300", "x\xD0\x9D\xD0\xBE\xD0\xB2\xD0\xBE\xD1\x81\xD1\x82\xD0\xB8 \xD1\x81\xD0\xB5\xD1\x82\xD0\xB8",
         3, 0, 0, 0, 0, 3);
  std::string readerForm = drawIntoFile(table, 1, {}, 6, 0, 0, 0, 0);
  EXPECT_NE(readerForm.find("\r\n    [7] General:   \r\n"), std::string::npos);
  EXPECT_NE(readerForm.find("\r\n[65000] The Long Conference:\r\n"), std::string::npos);
  // The 19th byte of a UTF-8 name is inside a letter: 18 are kept.
  EXPECT_NE(readerForm.find("\r\n  [300] x\xD0\x9D\xD0\xBE\xD0\xB2\xD0\xBE\xD1\x81\xD1\x82\xD0\xB8 \xD1\x81:\r\n"),
            std::string::npos);

  std::string oneLine = drawIntoFile(table, 1, {false, false, true, false}, 6, 0, 0, 0, 0);
  EXPECT_NE(oneLine.find(fileBytes("    [7] General    ▐") + repeated("█", 1) + " 1\r\n"), std::string::npos);
  EXPECT_NE(oneLine.find(fileBytes("[65000] The Long Conference▐") + repeated("░", 2) + " 2\r\n"), std::string::npos);
}

// The blue background is set once at the top and lasts until the reset after the message count. In
// between, each part sets its own foreground: 31 for banner and period, 37 for labels and counts,
// and a colour per reader for the bar. The 37 after a bar keeps the count from taking the bar's
// colour.
TEST(BarChartsFile, AnsiReaderFormColoursEachPart) {
  ConferenceTable table;
  setRow(table, 0, "7", "General", 2, 1, 0, 0, 0, 3);
  std::string bytes = drawIntoFile(table, 1, {true, false, false, false}, 2, 1, 0, 0, 0);
  std::string expected = fileBytes(
      std::string("\x1b[1;44m\n") +
      "\x1b[31m──────────────────────────────────────────────────────────────────────────────\n" + "\x1b[31m" +
      titleBanner + "\n" +
      "\x1b[31m══════════════════════════════════════════════════════════════════════════════\n\n" + "\x1b[31m" +
      kPeriod + "\x1b[37m\n  [7] General:   \n" + "\x1b[37m        EZReader ▐\x1b[36m██\x1b[37m 2\n" +
      "\x1b[37m        QMail    ▐\x1b[32m░\x1b[37m 1\n" + "\x1b[37m      \nTotals:\n" +
      "\x1b[37m        EZReader ▐\x1b[36m██\x1b[37m 2\n" + "\x1b[37m        QMail    ▐\x1b[32m░\x1b[37m 1\n" +
      "\n                  3 Messages Analyzed\n" + "\x1b[0m\n\n\n");
  EXPECT_EQ(bytes, expected);
}

TEST(BarChartsFile, AnsiBarChartOnlyClearsTheScreenAndOtherReadersHaveTheirColours) {
  ConferenceTable table;
  setRow(table, 0, "7", "General", 0, 0, 1, 1, 1, 3);
  std::string bytes = drawIntoFile(table, 1, {true, false, false, true}, 0, 0, 1, 1, 1);
  // A search with rfind from position 0 can match at the start alone, so this tests how the file
  // begins. The background is set before the 2J that clears the screen.
  EXPECT_EQ(bytes.rfind(fileBytes("\x1b[1;44m\n\x1b[2J\n\x1b[31m─"), 0), 0u);
  EXPECT_NE(bytes.find(fileBytes("\x1b[37m        RelayMail▐\x1b[33m▓\x1b[37m 1\n")), std::string::npos);
  EXPECT_NE(bytes.find(fileBytes("\x1b[37m        ProDoor  ▐\x1b[35m▒\x1b[37m 1\n")), std::string::npos);
  EXPECT_NE(bytes.find(fileBytes("\x1b[37m        PCBoard  ▐\x1b[31m▓\x1b[37m 1\n")), std::string::npos);
}

// The four styles have the colours 36, 32, 33 and 35, and the fifth conference starts again at 36.
// Unlike the reader form, this one sets white a second time between the label and the edge.
TEST(BarChartsFile, AnsiOneLineFormColoursTheFourStyles) {
  std::string bytes = drawIntoFile(oneLineTable(), 1, {true, false, true, false}, 10, 20, 5, 30, 40);
  EXPECT_NE(bytes.find(fileBytes("\x1b[31m" + kPeriod + "\n\x1b[37m  [1] One        \x1b[37m▐\x1b[36m")),
            std::string::npos);
  EXPECT_NE(bytes.find(fileBytes("\x1b[37m  [2] Two        \x1b[37m▐\x1b[32m░")), std::string::npos);
  EXPECT_NE(bytes.find(fileBytes("\x1b[37m  [3] Three      \x1b[37m▐\x1b[33m▓")), std::string::npos);
  EXPECT_NE(bytes.find(fileBytes("\x1b[37m [44] Four       \x1b[37m▐\x1b[35m▒")), std::string::npos);
  EXPECT_NE(bytes.find(fileBytes("\x1b[37m[1234] A long conference\x1b[37m▐\x1b[36m█████\x1b[37m 5\n")),
            std::string::npos);
  // After the conferences: white, then the single blank line of the one-line form.
  EXPECT_NE(bytes.find(fileBytes(" 5\n\x1b[37m\n\x1b[37m        EZReader ▐")), std::string::npos);
}

// Filling up and cutting labels must happen on a copy. If it reached the table, the second drawing
// or the stored name would show it.
TEST(BarChartsFile, ASecondDrawingShowsTheSameLabels) {
  ConferenceTable table = readerTable();
  std::string first = drawIntoFile(table, 2, {}, 120, 7, 3, 1, 5);
  std::string second = drawIntoFile(table, 2, {}, 120, 7, 3, 1, 5);
  EXPECT_EQ(first, second);
  EXPECT_EQ(table.row(0).name, "General");
}

// ---- The screen form ----

void drawOnScreen(const ConferenceTable& table, std::int32_t readerScale, bool screenColor, bool confOnly,
                  bool totalBarOnly, std::int32_t ez, std::int32_t qm, std::int32_t relay, std::int32_t pd,
                  std::int32_t pcb) {
  GrandTotals totals = readerTotals(ez, qm, relay, pd, pcb);
  // Nothing is returned: the callers make their ScreenUnderTest before they call this and read the
  // pictures and the last screen from it afterwards.
  std::unique_ptr<ReportSink> sinkForm = makeConsoleSink(screenColor);
  ReportSink& sink = *sinkForm;
  printBarCharts(
      ReportContext{
          table, totals, {"My BBS", "1/5/05", "12/22/26"}, {{false, readerScale}, totalBarOnly, confOnly, false}},
      sink);
}

// The single key answers the prompt below the chart. The picture shows the screen at that pause,
// and test.screen() shows what stands at the end, after the totals.
TEST(BarChartsScreen, ReaderBarsTakeTheirScreenColoursOnBlue) {
  ConferenceTable table;
  setRow(table, 0, "7", "General", 1, 1, 1, 1, 1, 5);
  ScreenUnderTest test({'x'});
  drawOnScreen(table, 1, true, false, false, 1, 1, 1, 1, 1);
  ASSERT_EQ(test.pictures().size(), 1u);
  const Screen& chart = test.pictures()[0];
  EXPECT_EQ(chart.trimmedRow(1), "");
  EXPECT_EQ(chart.trimmedRow(2), "  [7] General:");
  EXPECT_EQ(chart.cell(3, 2).attr, 0x1F);
  // The high digit 1 is the blue background that the attributes here share, and the low digit is
  // the colour of the bar, in the order of the readers.
  const int barAttributes[] = {0x1E, 0x17, 0x1A, 0x1D, 0x1C};
  const char* starts[] = {"EZReader ▐█ 1", "QMail    ▐░ 1", "RelayMail▐▓ 1", "ProDoor  ▐▒ 1", "PCBoard  ▐▓ 1"};
  for (int i = 0; i < 5; ++i) {
    // cells takes the row first, then column and width, while cell takes the column first. The
    // name begins at column 9 and is 8 wide, so after a blank the edge stands at 18, the bar at 19
    // and the count at 21.
    EXPECT_EQ(cells(chart, 3 + i, 9, 13), starts[i]);
    EXPECT_EQ(chart.cell(19, 3 + i).attr, barAttributes[i]) << starts[i];
    EXPECT_EQ(chart.cell(18, 3 + i).attr, 0x1F);
    EXPECT_EQ(chart.cell(21, 3 + i).attr, 0x1F);
  }
  EXPECT_EQ(chart.trimmedRow(25), "Press any key to continue...");
  EXPECT_EQ(chart.cell(80, 10).attr, 0x17);  // the cleared screen is blue

  // The totals: from row 9 after the cursor went to row 8.
  const Screen& totals = test.screen();
  EXPECT_EQ(totals.trimmedRow(8), "");
  EXPECT_EQ(totals.trimmedRow(9), "      Total:");
  EXPECT_EQ(cells(totals, 10, 9, 13), "EZReader ▐█ 1");
  EXPECT_EQ(totals.cell(19, 10).attr, 0x1E);
  EXPECT_EQ(cells(totals, 14, 9, 13), "PCBoard  ▐▓ 1");
  EXPECT_EQ(totals.trimmedRow(15), "");
  EXPECT_EQ(totals.trimmedRow(16), "                  5 Messages Analyzed");
  EXPECT_EQ(totals.cursorRow(), 17);
  EXPECT_NE(totals.attribute(), totals.normalAttribute());  // the dispatch returns to normal video
}

// Bars in the chart and in the totals both keep 0x07 when the colour switch is off.
TEST(BarChartsScreen, WithoutColourTheAttributesStayAsTheyWere) {
  ConferenceTable table;
  setRow(table, 0, "7", "General", 1, 0, 0, 0, 0, 1);
  ScreenUnderTest test({'x'});
  drawOnScreen(table, 1, false, false, false, 1, 0, 0, 0, 0);
  EXPECT_EQ(test.pictures()[0].cell(19, 3).attr, 0x07);
  EXPECT_EQ(test.screen().cell(19, 10).attr, 0x07);
}

/// `count` conferences numbered 1 up, each with one EZReader message.
ConferenceTable tableOfConferences(int count) {
  ConferenceTable table;
  for (int i = 0; i < count; ++i) {
    setRow(table, static_cast<std::size_t>(i), std::to_string(i + 1), "C" + std::to_string(i + 1), 1, 0, 0, 0, 0, 1);
  }
  return table;
}

// Seven conferences of a blank row, a label and a bar fill rows 1 to 21. Three keys are given
// although two pauses are expected, so a pause too many has a key to take and shows up in the
// count of pictures.
TEST(BarChartsScreen, ReaderFormPausesWhenTheCounterReachesAMultipleOf24) {
  ScreenUnderTest test({'x', 'x', 'x'});
  drawOnScreen(tableOfConferences(8), 1, false, false, false, 8, 0, 0, 0, 0);
  ASSERT_EQ(test.pictures().size(), 2u);
  // Each conference takes three rows; the eighth's label brings the counter to 24.
  const Screen& first = test.pictures()[0];
  EXPECT_EQ(first.trimmedRow(2), "  [1] C1:");
  EXPECT_EQ(cells(first, 21, 9, 13), "EZReader ▐█ 1");
  EXPECT_EQ(first.trimmedRow(22), "");
  EXPECT_EQ(first.trimmedRow(23), "  [8] C8:");
  EXPECT_EQ(first.trimmedRow(24), "");
  EXPECT_EQ(first.trimmedRow(25), "-more-");
  // After the key the eighth conference's bar starts the next screen.
  const Screen& second = test.pictures()[1];
  EXPECT_EQ(cells(second, 1, 9, 13), "EZReader ▐█ 1");
  EXPECT_EQ(second.trimmedRow(2), "");
  EXPECT_EQ(second.trimmedRow(25), "Press any key to continue...");
}

TEST(BarChartsScreen, OneLineFormPausesAfterALabelWithTheScrollingPrompt) {
  ScreenUnderTest test({'x', 'x'});
  drawOnScreen(tableOfConferences(24), 1, false, true, false, 24, 0, 0, 0, 0);
  ASSERT_EQ(test.pictures().size(), 2u);
  const Screen& first = test.pictures()[0];
  // The line feed before "-more-" moved everything up one row.
  EXPECT_EQ(cells(first, 1, 1, 21), "  [2] C2         ▐░ 1");
  // Styles repeat every four conferences: 22 leaves 2, so C22 looks like C2, and C24 below takes
  // the fourth.
  EXPECT_EQ(cells(first, 21, 1, 21), " [22] C22        ▐░ 1");
  EXPECT_EQ(first.trimmedRow(22), " [23] C23");
  EXPECT_EQ(first.trimmedRow(23), "");
  EXPECT_EQ(first.trimmedRow(25), "-more-");
  // The 23rd conference's bar opens the next screen, in its style (the third: ▓).
  const Screen& second = test.pictures()[1];
  EXPECT_EQ(cells(second, 1, 1, 4), "▐▓ 1");
  EXPECT_EQ(cells(second, 2, 1, 21), " [24] C24        ▐▒ 1");
  EXPECT_EQ(second.trimmedRow(25), "Press any key to continue...");
  // The one-line form has no "Total:" heading: one line feed, then the totals (scale 1).
  EXPECT_EQ(test.screen().trimmedRow(8), "");
  EXPECT_EQ(cells(test.screen(), 9, 9, 10), "EZReader ▐");
  std::string bar;
  for (int i = 0; i < 24; ++i) bar += "█";
  // The largest total, 24, is below 55, so the scale is 1; 24 bar cells and the three of " 24"
  // make the width of 27.
  EXPECT_EQ(cells(test.screen(), 9, 19, 27), bar + " 24");
}

TEST(BarChartsScreen, OneLineFormColoursTheStyles) {
  ScreenUnderTest test({'x'});
  drawOnScreen(tableOfConferences(5), 1, true, true, false, 5, 0, 0, 0, 0);
  const Screen& chart = test.pictures()[0];
  // The third style is 0x1C, which the reader form gives to PCBoard, and not the 0x1A of
  // RelayMail, though the character is ▓ for all three.
  const int styleAttributes[] = {0x1E, 0x17, 0x1C, 0x1D, 0x1E};
  for (int row = 1; row <= 5; ++row) {
    EXPECT_EQ(chart.cell(18, row).attr, 0x1F);
    EXPECT_EQ(chart.cell(19, row).attr, styleAttributes[row - 1]) << row;
    EXPECT_EQ(chart.cell(21, row).attr, 0x1F);
  }
}

// The n at the first "-more-" leaves printBarCharts by a RunEnd exception. The status starts at
// -1, so a drawing that returned normally would fail the test. Ten conferences are enough, since
// the eighth one's label brings the pause.
TEST(BarChartsScreen, NAtMoreEndsTheRunWithStatusOneInNormalVideo) {
  ScreenUnderTest test({'n'});
  int status = -1;
  try {
    drawOnScreen(tableOfConferences(10), 1, true, false, false, 10, 0, 0, 0, 0);
  } catch (const RunEnd& end) {
    status = end.status;
  }
  EXPECT_EQ(status, 1);
  EXPECT_EQ(test.pictures().size(), 1u);
  EXPECT_EQ(test.screen().attribute(), test.screen().normalAttribute());
  EXPECT_EQ(test.screen().trimmedRow(25), "-more-");
}

// The pause comes even though there is no chart to look at. Without a heading the bars begin in
// row 8, where the reader form has a blank row, then the heading, and its first bar in row 10.
TEST(BarChartsScreen, TotalBarOnlyPausesOnAnEmptyScreenBeforeTheTotals) {
  ScreenUnderTest test({'x'});
  drawOnScreen(tableOfConferences(3), 1, false, false, true, 3, 0, 0, 0, 0);
  ASSERT_EQ(test.pictures().size(), 1u);
  const Screen& pause = test.pictures()[0];
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(pause.trimmedRow(row), "") << row;
  EXPECT_EQ(pause.trimmedRow(25), "Press any key to continue...");
  EXPECT_EQ(test.screen().trimmedRow(9), "");  // no heading with totalBarOnly
  EXPECT_EQ(cells(test.screen(), 8, 9, 15), "EZReader ▐███ 3");
  EXPECT_EQ(test.screen().trimmedRow(10), "                  3 Messages Analyzed");
}

}  // namespace

// With automatic off the stored 7 is returned whatever the counters hold. With it on, the 7 is
// ignored and the larger counter decides: 1200 / 60 gives 20.
TEST(ReaderScale, AFixedScaleStandsAndTheAutomaticOneFollowsTheLargestReaderCount) {
  ConferenceTable table;
  table.row(0).number = "1";
  table.row(0).name = "General";
  table.row(0).counts[Counter::QMail] = 500;
  table.row(0).counts[Counter::PcBoard] = 1200;
  ChartScale scale{false, 7};
  EXPECT_EQ(readerScale(scale, table), 7);
  scale.automatic = true;
  EXPECT_EQ(readerScale(scale, table), barScale(largestReaderCount(table), 60));
}
