/*
 * Runs the quiplet list and the summary after it against a scripted console and a real report
 * file, then compares screen cells or file bytes. SummaryFixture holds everything
 * showQuipletSummary needs; a test sets options, counters and quiplets, calls run(), and
 * afterwards looks at report(), screen() or keysRead(). The listing tests call listQuiplets
 * directly through a console or file sink. The console is shared, global state that the fixture
 * replaces while it lives. The last test checks the arithmetic behind the summary's counts on a
 * hand-filled conference table.
 */
#include "reports/quiplet_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/run_plan.h"
#include "console/console.h"
#include "console/keys.h"
#include "model/program_title.h"
#include "platform/run_end.h"
#include "reports/console_sinks.h"
#include "reports/file_sinks.h"
#include "reports/quiplet_listing.h"
#include "support/fixtures.h"

namespace {
// Returns what listQuiplets returns, the number of quiplets listed. A refusal at "-more-" leaves
// as a RunEnd exception, which callers have to catch themselves.
std::int32_t listOnScreen(QuipletStore& store, bool screenColor) {
  std::unique_ptr<ReportSink> sinkForm = makeConsoleSink(screenColor);
  ReportSink& sink = *sinkForm;
  return listQuiplets(store, sink);
}
std::int32_t listIntoFile(QuipletStore& store, TextOutputFile& file) {
  std::unique_ptr<ReportSink> sinkForm = makeFileSink(file, ReportForm{false});
  ReportSink& sink = *sinkForm;
  return listQuiplets(store, sink);
}
}  // namespace

namespace {
// Members are destroyed in reverse order, so dir comes first in order to outlast the output files
// created in it. A new fixture starts as a screen run; toReportFile() turns it into a run with a
// report file and has to be called before run().
struct SummaryFixture {
  ScratchDir dir;
  Options settings;
  Input input;
  ReportDates dates;
  GrandTotals totals;
  QuipletStore store;
  ReportOutput output;
  std::unique_ptr<Console> previous;

  // installConsole hands back the console it replaces, and previous keeps it for the destructor.
  // Fixtures may therefore be nested, as long as they end in reverse order. The keys are the
  // answers for the pauses, in the order they are read.
  explicit SummaryFixture(std::deque<int> keys = {}) : previous(installConsole(makeTestConsole(std::move(keys)))) {
    settings.fileArgCount = 1;
  }
  ~SummaryFixture() { installConsole(std::move(previous)); }

  // The settings and the opened output have to agree, since planRun sees just the settings while
  // the sink writes to the output. The ASSERT lines leave this helper alone on failure, not the
  // test that called it.
  void toReportFile() {
    settings.fileArgCount = 2;
    settings.screenColor = false;
    settings.outputFileName = dir.file("REPORT.TXT");
    ASSERT_TRUE(output.report.create(settings.outputFileName.view()));
    ASSERT_TRUE(output.reportFile.open(output.report, TextOutputFile::Mode::Truncate));
  }
  // Closing and committing come before the read, which uses the report's final name. Call it once,
  // after run(), and keep the string if it is needed again.
  std::string report() {
    output.reportFile.close();
    EXPECT_TRUE(output.report.commit());
    return readFile(settings.outputFileName.str());
  }
  // Numbering from 100 keeps three digits up to 900 quiplets, so text order equals insertion order
  // and every entry has the same length.
  void quiplets(int n) {
    for (int i = 0; i < n; ++i) store.insertQuiplet("Quip " + std::to_string(100 + i));
  }
  std::vector<std::string> closingLines;  // the block walk's, when it ran
  // Gives -1 when the summary returns normally and the status when a RunEnd cuts it short, so a
  // refused prompt (1) can be told from a full run.
  int run() {
    try {
      showQuipletSummary(planRun(settings), headingOf(input, dates), totals, store, output, closingLines);
    } catch (const RunEnd& end) {
      return end.status;
    }
    return -1;
  }
  // This and keysRead() ask the console installed at the moment. With two fixtures alive, both
  // answer for the newer one.
  const Screen& screen() { return console().screen(); }
  // The cast relies on the test console having ScriptedKeys as its key source.
  int keysRead() { return static_cast<ScriptedKeys&>(console().keys()).readCount(); }
};

// Single bytes of code page 437, as they stand in the report file: 78 bytes make 78 columns.
const std::string kRuleSingle(78, '\xC4');
const std::string kRuleDouble(78, '\xCD');
}  // namespace

TEST(QuipletSummary, ReportFileHoldsHeadingListAndFourSummaryLines) {
  SummaryFixture f;
  f.toReportFile();
  f.input.bbsName = "The Pascal Board";
  f.dates.startDateText = "1/5/05";
  f.dates.endDateText = "12/22/26";
  f.totals[Counter::EzReader] = 10;
  f.totals[Counter::QMail] = 3;
  f.totals[Counter::RelayMail] = 0;
  // "Alpha" and "alpha" are both kept, and the empty text counts as an entry that lists as a lone
  // tab. That makes four stored quiplets, so the summary shows 10 + 3 + 0 - 4 = 9 duplicates or
  // blanks.
  for (const char* t : {"zeta", "Alpha", "", "alpha"}) f.store.insertQuiplet(t);
  EXPECT_EQ(f.run(), -1);
  std::string expected = kRuleSingle + "\r\n" + titleBanner + "\r\n" + kRuleDouble + "\r\n\r\n" + "The Pascal Board" +
                         std::string(34, ' ') + "      " + "  1/5/05 to 12/22/26\r\n\r\n" +
                         "\t\r\n\tAlpha\r\n\talpha\r\n\tzeta\r\n" +
                         "\r\nEZReader Quiplets\t\t   10\r\nQMail Quiplets\t\t\t    3\r\n"
                         "RelayMail Quiplets\t\t    0\r\nDuplicate or blank Quiplets         9\r\n\r\n";
  EXPECT_EQ(f.report(), expected);
  EXPECT_EQ(f.screen().trimmedRow(2), "Saving output to \"" + f.settings.outputFileName.str() + "\"");
  EXPECT_EQ(f.keysRead(), 0);
}

TEST(QuipletSummary, TheWalksLinesCloseTheSummaryInTheReportFileOnly) {
  SummaryFixture f;
  f.toReportFile();
  f.totals[Counter::EzReader] = 2;
  f.quiplets(1);
  f.closingLines = {"2 Messages Counted, 1 Inactive, 0 in Unlisted Conferences, 3 Damaged Places",
                    "3 conferences of \"control.dat\" skipped: numbers over 65535"};
  f.run();
  std::string report = f.report();
  // Cutting at the first counter line leaves the heading and the list out of the comparison. The
  // closing lines belong directly after the duplicates line, before the final blank line.
  EXPECT_EQ(report.substr(report.find("\r\nEZReader")),
            "\r\nEZReader Quiplets\t\t    2\r\nQMail Quiplets\t\t\t    0\r\nRelayMail Quiplets\t\t    0\r\n"
            "Duplicate or blank Quiplets         1\r\n" +
                f.closingLines[0] + "\r\n" + f.closingLines[1] + "\r\n\r\n");

  // On the screen the box stays as it is: the lines were written after the scan.
  SummaryFixture screen({'x', 'y'});
  screen.totals[Counter::EzReader] = 2;
  screen.closingLines = f.closingLines;
  screen.run();
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(screen.screen().trimmedRow(row).find("Counted"), std::string::npos);
}

TEST(QuipletSummary, OneEmptyDateGivesASpaceForTheSeparator) {
  SummaryFixture f;
  f.toReportFile();
  f.dates.endDateText = "12/22/26";
  f.run();
  std::string report = f.report();
  // "%-50s      %8s %2s %8s": an empty name and start date, a space for "to"
  std::string line = std::string(50, ' ') + "      " + "        " + " " + "  " + " " + "12/22/26\r\n";
  // The line ends in front belong to the double rule and the blank line after it, which pins the
  // period line to its place in the heading.
  EXPECT_NE(report.find("\r\n\r\n" + line + "\r\n"), std::string::npos) << report;
  EXPECT_NE(report.find("Duplicate or blank Quiplets         0\r\n"), std::string::npos);
}

TEST(QuipletSummary, UsageOnlyRunsWriteNoHeadingListOrSummary) {
  // Each limit gets a fixture of its own, so it is tested alone. The quiplets are there to be
  // listed, which makes the empty report a result of the option and not of an empty store.
  for (bool Options::*limit : {&Options::usageOnly, &Options::barChartOnly, &Options::tableOnly}) {
    SummaryFixture f;
    f.toReportFile();
    f.settings.*limit = true;
    f.quiplets(3);
    f.run();
    EXPECT_EQ(f.report(), "");
  }
}

TEST(QuipletSummary, ScreenBoxAtItsColumnsBetweenTwoKeyPauses) {
  SummaryFixture f({'x', 'x'});
  f.totals[Counter::EzReader] = 12;
  f.totals[Counter::QMail] = 0;
  f.totals[Counter::RelayMail] = 123456;
  f.quiplets(2);
  f.run();
  EXPECT_EQ(f.keysRead(), 2);
  const Screen& s = f.screen();
  // rowText is indexed from 0 and cell from 1, so offset 19 is column 20. The box spans columns 20
  // to 62: two corners and 41 line characters.
  EXPECT_EQ(s.rowText(11).substr(19, 43), "\xDA" + std::string(41, '\xC4') + "\xBF");
  EXPECT_EQ(s.trimmedRow(12), std::string(19, ' ') + "\xB3  EZReader Quiplets                   12 \xB3");
  // six digits push the border out
  EXPECT_EQ(s.trimmedRow(13), std::string(19, ' ') + "\xB3  RelayMail Quiplets               123456 \xB3");
  // 12 + 0 + 123456 counted, less the 2 stored quiplets, gives 123466. QMail's zero has no row
  // here, unlike in the report file, so RelayMail follows directly on row 13.
  EXPECT_EQ(s.trimmedRow(14), std::string(19, ' ') + "\xB3  Duplicate or blank Quiplets      123466 \xB3");
  EXPECT_EQ(s.rowText(15).substr(19, 43), "\xC0" + std::string(41, '\xC4') + "\xD9");
  EXPECT_EQ(s.cell(20, 12).ch, 0xB3);
  EXPECT_EQ(s.cell(23, 12).ch, 'E');
  EXPECT_EQ(s.cell(60, 12).ch, '2');
  EXPECT_EQ(s.cell(62, 12).ch, 0xB3);
  EXPECT_EQ(s.trimmedRow(25), "");  // the second pause's line deleted
  EXPECT_EQ(s.cursorRow(), 25);
  EXPECT_EQ(s.cell(20, 11).attr, attr::kWhiteOnBlue);
}

// With all counters at zero and an empty store the duplicates are 0 as well, so that row is left
// out too and the bottom border moves up to row 12. Two keys are scripted but one is read, which
// shows that the second pause did not take place.
TEST(QuipletSummary, WithoutCountsTheBoxIsItsTopAndBottomAndQuipletsOnlySkipsTheSecondPause) {
  SummaryFixture f({'x', 'x'});
  f.settings.quipletsOnly = true;
  f.run();
  EXPECT_EQ(f.keysRead(), 1);
  const Screen& s = f.screen();
  EXPECT_EQ(s.rowText(11).substr(19, 1), "\xDA");
  EXPECT_EQ(s.rowText(12).substr(19, 1), "\xC0");
  EXPECT_EQ(s.trimmedRow(13), "");
}

// Row 25 is reserved for the prompt, so a page holds 24. The prompt appears when another quiplet
// is waiting, not when the page is full.
TEST(QuipletListing, TwentyFourQuipletsFillAPageWithoutPause) {
  SummaryFixture f;
  f.quiplets(24);
  EXPECT_EQ(listOnScreen(f.store, true), 24);
  EXPECT_EQ(f.keysRead(), 0);
  EXPECT_EQ(f.screen().trimmedRow(1), "        Quip 100");
  EXPECT_EQ(f.screen().trimmedRow(24), "        Quip 123");
}

TEST(QuipletListing, TheTwentyFifthQuipletComesAfterMoreOnAClearedScreen) {
  SummaryFixture f({' ', ' '});
  // Two full pages and one more: 24 + 24 + 1. The last one, numbered 148, stands alone on its
  // page, and the empty second row shows that the page before was cleared.
  f.quiplets(49);
  EXPECT_EQ(listOnScreen(f.store, true), 49);
  EXPECT_EQ(f.keysRead(), 2);  // before the 25th and the 49th
  EXPECT_EQ(f.screen().trimmedRow(1), "        Quip 148");
  EXPECT_EQ(f.screen().trimmedRow(2), "");
}

TEST(QuipletListing, MorePromptOnRow25AndNEndsTheRun) {
  for (int key : {'n', 'N'}) {
    SummaryFixture f({key});
    f.quiplets(30);
    int status = -1;
    try {
      listOnScreen(f.store, true);
    } catch (const RunEnd& end) {
      status = end.status;
    }
    EXPECT_EQ(status, 1);
    EXPECT_EQ(f.screen().trimmedRow(25), "-more-");
    EXPECT_EQ(f.screen().trimmedRow(24), "        Quip 123");
    // The colours are put back before the exception leaves, even though the prompt itself stays on
    // the screen.
    EXPECT_EQ(f.screen().attribute(), f.screen().normalAttribute());
  }
}

// The RunEnd thrown by the list passes through the summary, so neither of the summary's own pauses
// reads a key.
TEST(QuipletListing, TheSummaryEndsAtMoreWhenTheAnswerIsN) {
  SummaryFixture f({'n'});
  f.quiplets(25);
  EXPECT_EQ(f.run(), 1);
  EXPECT_EQ(f.keysRead(), 1);
}

TEST(QuipletListing, AnEmptyQuipletListsAsEightSpacesOnTheScreen) {
  SummaryFixture f;
  f.store.insertQuiplet("");
  f.store.insertQuiplet("x");
  EXPECT_EQ(listOnScreen(f.store, false), 2);
  EXPECT_EQ(f.screen().rowText(1).substr(0, 9), "         ");
  EXPECT_EQ(f.screen().trimmedRow(2), "        x");
  // Two entries put the cursor on row 3, so the empty quiplet did take up a line of its own.
  EXPECT_EQ(f.screen().cursorRow(), 3);
}

TEST(QuipletListing, TheReportFileHasNoPages) {
  SummaryFixture f;
  f.toReportFile();
  f.quiplets(60);
  EXPECT_EQ(listIntoFile(f.store, f.output.reportFile), 60);
  std::string report = f.report();
  EXPECT_EQ(report.substr(0, 11), "\tQuip 100\r\n");
  // A tab, eight characters and a two-byte line end make 11 bytes an entry. The exact size leaves
  // no room for a prompt or page break among the 60.
  EXPECT_EQ(report.size(), 60u * 11);
  EXPECT_EQ(f.keysRead(), 0);
}

// PcBoard is what remains of a row's messages after the marks of the other programs: 10 - 3 - 2 -
// 1 - 1 = 3 in the first row. It is written back into the table and is not held at zero, so the
// second row gives 1 - 1 - 1 = -1 and the total is 2. Row 2 has no name and ends the table, which
// keeps the 100 messages of row 3 out of the sum of 11.
TEST(GrandTotals, RemaindersAndSumsOverTheUsedRows) {
  ConferenceTable table;
  table.row(0).name = "A";
  table.row(0).counts[Counter::Messages] = 10;
  table.row(0).counts[Counter::EzReader] = 3;
  table.row(0).counts[Counter::QMail] = 2;
  table.row(0).counts[Counter::RelayMail] = 1;
  table.row(0).counts[Counter::ProDoor] = 1;
  table.row(0).counts[Counter::QNet] = 4;  // not subtracted
  table.row(1).name = "B";
  table.row(1).counts[Counter::Messages] = 1;
  table.row(1).counts[Counter::EzReader] = 1;
  table.row(1).counts[Counter::QMail] = 1;  // two marks in one message
  table.row(3).name = "past the end row";
  table.row(3).counts[Counter::Messages] = 100;
  GrandTotals totals = formGrandTotals(table);
  EXPECT_EQ(table.row(0).counts[Counter::PcBoard], 3);
  EXPECT_EQ(table.row(1).counts[Counter::PcBoard], -1);
  EXPECT_EQ(totals[Counter::PcBoard], 2);
  EXPECT_EQ(totals[Counter::Messages], 11);
  EXPECT_EQ(totals[Counter::EzReader], 4);
  EXPECT_EQ(totals[Counter::QNet], 4);
  // EzReader 4, QMail 3 and RelayMail 1, less 2 stored quiplets, leave 6; ProDoor and QNet have no
  // part in it.
  EXPECT_EQ(duplicateCount(totals, 2), 4 + 3 + 1 - 2);
}
