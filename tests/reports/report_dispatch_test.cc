/*
 * Checks which reports the dispatch draws, in what order and where: on a console with scripted
 * keys, or into a staged report file with an optional ANSI twin. The fixture's run makes a plan
 * from the settings, dispatches it with drawings that write markers and fill the log, then puts
 * the files in place and returns how that ended. A test therefore prepares settings, input and
 * output first, calls run, and then compares log, keys, screen and files. The fixture's members
 * live through a whole test, so tests that loop over cases reset them on each pass.
 */
#include "reports/report_dispatch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/run_plan.h"
#include "console/console.h"
#include "packet/output_files.h"
#include "platform/files.h"
#include "platform/run_end.h"
#include "reports/bar_charts.h"
#include "reports/file_sinks.h"
#include "support/fixtures.h"

namespace {

// What a full disk leaves a file: room for the captured error message.
constexpr std::uint64_t kFullDiskBytes = 200;

// Runs the dispatch with drawings that write a marker ("T0"/"T1" for the
// table, "C0"/"C1" for the charts, the digit telling the ANSI form) into the
// sink they are given, and log where they drew and how many keys had been
// read by then. A dispatch that ends normally is followed by the files put in
// place, as the run does when it has succeeded.
class ReportDispatchTest : public testing::Test {
 protected:
  void SetUp() override { previous_ = installConsole(makeTestConsole(keys_)); }
  void TearDown() override {
    // The size limit goes first, so that a test that stopped early does not leave it on for the
    // tests after it.
    fullDisk.reset();
    installConsole(std::move(previous_));
  }

  // Replaces the console from SetUp, with a fresh screen and a key count starting again at 0. Call
  // it before setting an attribute, which would be lost with the old console; previous_ still
  // holds the one TearDown brings back.
  void useKeys(std::deque<int> keys) { installConsole(makeTestConsole(std::move(keys))); }
  // The cast is unchecked: it holds only while the installed console takes its keys from a
  // ScriptedKeys.
  int keysRead() { return static_cast<ScriptedKeys&>(console().keys()).readCount(); }

  // Reports to a file, the way the earlier phases leave it: staged, with the
  // quiplet listing in it.
  void reportToFile(const std::string& name) {
    settings.fileArgCount = 2;
    settings.screenColor = false;
    settings.outputFileName = name;
    // Files staged by an earlier pass of a loop are dropped before the new one is made, since
    // output outlives the pass.
    output.reportFile.abandon();
    output.twin.discard();
    output.twinIsReport = false;
    ASSERT_TRUE(output.report.create(name));
    ASSERT_TRUE(output.reportFile.open(output.report, TextOutputFile::Mode::Truncate));
    output.reportFile.write("LIST\n");
  }
  // Call it after reportToFile, whose name it compares with its own. With equal names no second
  // file is created and twinIsReport is set instead.
  void withTwin(const std::string& name) {
    settings.asciiAndAnsi = true;
    twinName = name;
    output.twinIsReport = name == settings.outputFileName.str();
    if (!output.twinIsReport) {
      ASSERT_TRUE(output.twin.create(name));
    }
  }

  // Returns -1 when the dispatch and the placing of the files both come to their end, otherwise
  // the status carried by the RunEnd that was thrown. What went to stderr is left in err either
  // way.
  int run() {
    ReportDrawing table = [&](ReportSink& sink) { draw(sink, "T"); };
    ReportDrawing charts = [&](ReportSink& sink) { draw(sink, "C"); };
    // Stays empty unless withPrograms is set, so the dispatch is also tried with no third drawing.
    ReportDrawing programs;
    if (withPrograms) programs = [&](ReportSink& sink) { draw(sink, "P"); };
    testing::internal::CaptureStderr();
    int status = -1;
    try {
      settings.programCensus = withPrograms;
      Plan plan = planRun(settings);
      // The plan is made anew from the settings on each run, so the twin's name has to be put in
      // afterwards.
      if (!twinName.empty()) plan.twinFileName = twinName;
      dispatchReports(plan, input, output, table, charts, programs);
      // A RunEnd from the dispatch jumps over this line, which is why the old files are still
      // there after a failed run.
      putOutputsInPlace(output);
    } catch (const RunEnd& end) {
      status = end.status;
    }
    err = testing::internal::GetCapturedStderr();
    return status;
  }

  // The digit comes from the class of the sink and not from the settings, so it shows which form
  // the dispatch really chose: "T" into an AnsiCp437FileSink gives "T1", into another file sink or
  // the console "T0".
  void draw(ReportSink& sink, const std::string& report) {
    bool ansi = dynamic_cast<AnsiCp437FileSink*>(&sink) != nullptr;
    std::string marker = report + (ansi ? "1" : "0");
    // The report file is closed while the twin is drawn.
    bool twin = !sink.onScreen() && !output.reportFile.isOpen();
    // A twin is drawn in ANSI while settings.ansiOutput stays false, so the setting must agree
    // with the sink only for the screen and the report file.
    if (!twin) {
      EXPECT_EQ(settings.ansiOutput, ansi);
    }
    // From the twin on no file takes more than the error message (a full
    // disk), and the twin is longer.
    if (twin && fullDiskAtTheTwin) {
      // Set once, at the first twin drawing, and kept for what follows. The 400 bytes written next
      // cannot fit into the 200 allowed.
      if (!fullDisk) fullDisk.emplace(kFullDiskBytes);
      sink.write(std::string(2 * kFullDiskBytes, 'x'));
    }
    if (settings.toFile()) {
      sink.write(marker);
      sink.endLine();
      log.push_back(marker + (twin ? " twin" : " report") + " after " + std::to_string(keysRead()) + " keys");
    } else {
      // Each screen report starts on a cleared screen, as the real ones do.
      console().clearScreen();
      console().write(marker);
      log.push_back(marker + " screen after " + std::to_string(keysRead()) + " keys");
    }
  }

  // Declared before output and so destroyed after it: the staged files are let go before their
  // directory.
  ScratchDir dir;
  Options settings;
  Input input;
  std::string twinName;       // the twin's name, when not the one the report file's gives
  bool withPrograms = false;  // the mail programs ("P0"/"P1") follow the charts
  bool fullDiskAtTheTwin = false;
  std::optional<FileSizeLimit> fullDisk;
  ReportOutput output;
  std::vector<std::string> log;
  std::string err;
  // Stays empty; it gives SetUp's console no keys. Tests that need some call useKeys.
  std::deque<int> keys_;
  std::unique_ptr<Console> previous_;
};

}  // namespace

TEST_F(ReportDispatchTest, OnScreenTheTableIsFollowedByAPauseAndADatInputByAnother) {
  struct Case {
    const char* ext;
    std::vector<std::string> log;
    // Keys read by the end of the run. This includes a pause after the last report, which the log
    // cannot show because nothing is drawn after it.
    int keys;
  };
  for (const Case& c : {Case{".dat", {"T0 screen after 0 keys", "C0 screen after 1 keys"}, 2},
                        Case{".DAT", {"T0 screen after 0 keys", "C0 screen after 1 keys"}, 2},
                        Case{".qwk", {"T0 screen after 0 keys", "C0 screen after 1 keys"}, 1},
                        Case{".msg", {"T0 screen after 0 keys", "C0 screen after 1 keys"}, 1}}) {
    SCOPED_TRACE(c.ext);
    // One key more than the longest case needs, so that a pause too many would show in the count.
    useKeys({'a', 'b', 'c'});
    log.clear();
    settings = Options{};
    twinName.clear();
    input = Input{};
    settings.fileArgCount = 1;
    input.extension = c.ext;
    // A colour other than the normal one, so that the check after the run proves the dispatch has
    // reset it.
    console().setTextAttribute(attr::kWhiteOnBlue);
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(log, c.log);
    EXPECT_EQ(keysRead(), c.keys);
    // The pause lines are gone, the charts stay, the video is normal, the cursor on row 24.
    Screen& screen = console().screen();
    EXPECT_EQ(screen.trimmedRow(25), "");
    EXPECT_EQ(screen.trimmedRow(1), "C0");
    EXPECT_EQ(screen.attribute(), screen.normalAttribute());
    EXPECT_EQ(screen.cursorColumn(), 1);
    EXPECT_EQ(screen.cursorRow(), 24);
    EXPECT_EQ(err, "");
  }
}

// A .qwk input has no pause after its last report, so the one key read here must belong to the
// table.
TEST_F(ReportDispatchTest, TheTablePauseComesEvenWithoutCharts) {
  useKeys({'a'});
  settings.fileArgCount = 1;
  input.extension = ".qwk";
  settings.tableOnly = true;
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(log, std::vector<std::string>{"T0 screen after 0 keys"});
  EXPECT_EQ(keysRead(), 1);
}

TEST_F(ReportDispatchTest, WithoutScreenColorTheAttributeIsLeftAlone) {
  // With no keys queued the run must still get through the table's pause and end normally.
  useKeys({});
  settings.fileArgCount = 1;
  settings.screenColor = false;
  input.extension = ".msg";
  console().setTextAttribute(attr::kWhiteOnBlue);
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(console().screen().attribute(), attr::kWhiteOnBlue);
  // The closing cursor move does not depend on the colour setting, unlike the reset of the
  // attribute.
  EXPECT_EQ(console().screen().cursorRow(), 24);
}

// Each "only" flag shuts out the other reports, so charts only and table only together leave
// nothing to draw.
TEST_F(ReportDispatchTest, WhichReportsAreDrawn) {
  struct Case {
    const char* what;
    bool quipletsOnly, barChartOnly, tableOnly;
    std::vector<std::string> log;
  };
  for (const Case& c : {
           Case{"all", false, false, false, {"T0 screen after 0 keys", "C0 screen after 1 keys"}},
           Case{"quiplets only", true, false, false, {}},
           Case{"bar charts only", false, true, false, {"C0 screen after 0 keys"}},
           Case{"table only", false, false, true, {"T0 screen after 0 keys"}},
           Case{"bar charts and table only", false, true, true, {}},
       }) {
    SCOPED_TRACE(c.what);
    useKeys({'a', 'b'});
    log.clear();
    settings = Options{};
    twinName.clear();
    input = Input{};
    settings.fileArgCount = 1;
    input.extension = ".dat";
    settings.quipletsOnly = c.quipletsOnly;
    settings.barChartOnly = c.barChartOnly;
    settings.tableOnly = c.tableOnly;
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(log, c.log);
    // With a .dat input the pauses come out equal to the reports drawn: for both, one after the
    // table and one after the charts, and for a single report just one.
    EXPECT_EQ(keysRead(), static_cast<int>(c.log.size()));
  }
}

TEST_F(ReportDispatchTest, AReportFileGetsBothReportsAfterTheListingWithoutPauses) {
  reportToFile(dir.file("REPORT.TXT"));
  settings.ansiOutput = true;
  // On the screen .dat would ask for a second pause; the log's "after 0 keys" shows that a report
  // file gets none before either drawing.
  input.extension = ".dat";
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(log, (std::vector<std::string>{"T1 report after 0 keys", "C1 report after 0 keys"}));
  EXPECT_FALSE(output.reportFile.isOpen());
  EXPECT_EQ(readFile(dir.file("REPORT.TXT")), "LIST\r\nT1\r\nC1\r\n");
  // Row 2 is where a twin is announced, and there is none here.
  EXPECT_EQ(console().screen().trimmedRow(2), "");
  EXPECT_EQ(console().screen().cursorRow(), 24);
  EXPECT_EQ(err, "");
}

// Report and twin take turns: the table goes into the report, then into the twin, and the charts
// follow the same way. The first drawing into the twin starts it afresh and the second is
// appended, hence "T1" and "C1" in one file.
TEST_F(ReportDispatchTest, TheAnsiTwinIsDrawnAfterEachPlainReportWithItsOpenModes) {
  struct Case {
    const char* what;
    bool barChartOnly, tableOnly;
    std::string report, twin;
    std::vector<std::string> log;
  };
  for (const Case& c : {
           Case{"both reports",
                false,
                false,
                "LIST\r\nT0\r\nC0\r\n",
                "T1\r\nC1\r\n",
                {"T0 report after 0 keys", "T1 twin after 0 keys", "C0 report after 0 keys", "C1 twin after 0 keys"}},
           // The charts alone start both files afresh: the listing is gone.
           Case{"bar charts only", true, false, "C0\r\n", "C1\r\n", {"C0 report after 0 keys", "C1 twin after 0 keys"}},
           Case{"table only",
                false,
                true,
                "LIST\r\nT0\r\n",
                "T1\r\n",
                {"T0 report after 0 keys", "T1 twin after 0 keys"}},
       }) {
    SCOPED_TRACE(c.what);
    log.clear();
    // Without this the announcement left in row 2 by the case before would satisfy the check
    // below.
    console().clearScreen();
    settings = Options{};
    twinName.clear();
    input = Input{};
    reportToFile(dir.file("REPORT.TXT"));
    withTwin(dir.file("REPORTG.TXT"));
    // An old file under the twin's final name. Its text must not turn up in the result, which
    // shows that the twin replaces it and is not appended to it.
    writeFile(dir.file("REPORTG.TXT"), "stale twin\r\n");
    settings.barChartOnly = c.barChartOnly;
    settings.tableOnly = c.tableOnly;
    input.extension = ".dat";
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(log, c.log);
    EXPECT_FALSE(settings.ansiOutput);
    EXPECT_FALSE(output.reportFile.isOpen());
    EXPECT_EQ(readFile(dir.file("REPORT.TXT")), c.report);
    EXPECT_EQ(readFile(dir.file("REPORTG.TXT")), c.twin);
    EXPECT_EQ(console().screen().trimmedRow(2), "Saving output to \"" + dir.file("REPORTG.TXT") + "\"");
    EXPECT_EQ(console().screen().cursorColumn(), 1);
    EXPECT_EQ(console().screen().cursorRow(), 24);
    EXPECT_EQ(err, "");
  }
}

// The twin is already staged when the run starts, but as nothing is drawn into it, putting the
// files in place must not bring it into being.
TEST_F(ReportDispatchTest, WithoutAReportTheTwinIsNotMadeNorAnnounced) {
  reportToFile(dir.file("REPORT.TXT"));
  withTwin(dir.file("REPORTG.TXT"));
  settings.quipletsOnly = true;
  EXPECT_EQ(run(), -1);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(pathExists(dir.file("REPORTG.TXT")));
  EXPECT_EQ(readFile(dir.file("REPORT.TXT")), "LIST\r\n");
  EXPECT_EQ(console().screen().trimmedRow(2), "");
}

TEST_F(ReportDispatchTest, ATwinNamedLikeTheReportOverwritesIt) {
  reportToFile(dir.file("REPORTSG.TXT"));
  withTwin(dir.file("REPORTSG.TXT"));
  EXPECT_EQ(run(), -1);
  // The listing and "T0" go in first. The table's twin then starts the same file afresh with "T1",
  // and "C0" and "C1" are appended to that.
  EXPECT_EQ(readFile(dir.file("REPORTSG.TXT")), "T1\r\nC0\r\nC1\r\n");
}

TEST_F(ReportDispatchTest, AReportFileThatCannotBeWrittenInFullEndsTheRunAndLeavesTheOldOne) {
  writeFile(dir.file("REPORT.TXT"), "yesterday\r\n");
  reportToFile(dir.file("REPORT.TXT"));
  // These 400 bytes are written before the limit of 200 is set, so the error appears when the
  // dispatch closes the file and not here.
  output.reportFile.write(std::string(2 * kFullDiskBytes, 'x'));
  FileSizeLimit full(kFullDiskBytes);
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(err, "\a\nUnable to write \"" + dir.file("REPORT.TXT") + "\": File too large\n");
  // The run had reached its end: the closing moves were made before the close.
  EXPECT_EQ(console().screen().cursorRow(), 24);
  EXPECT_EQ(readFile(dir.file("REPORT.TXT")), "yesterday\r\n");
}

TEST_F(ReportDispatchTest, ATwinThatCannotBeWrittenInFullEndsTheRunAndLeavesBothOldFiles) {
  writeFile(dir.file("REPORT.TXT"), "yesterday\r\n");
  writeFile(dir.file("REPORTG.TXT"), "yesterday's twin\r\n");
  reportToFile(dir.file("REPORT.TXT"));
  withTwin(dir.file("REPORTG.TXT"));
  fullDiskAtTheTwin = true;
  EXPECT_EQ(run(), 1);
  // The limit is lifted as soon as the run is over, before the checks read the files.
  fullDisk.reset();
  EXPECT_EQ(err, "\a\nUnable to write \"" + dir.file("REPORTG.TXT") + "\": File too large\n");
  // The entry for "T1" shows that the drawing itself came to its end; the error ends the run after
  // it and before the charts. The report is not put in place either, though its own few bytes
  // would have fitted.
  EXPECT_EQ(log, (std::vector<std::string>{"T0 report after 0 keys", "T1 twin after 0 keys"}));
  EXPECT_EQ(readFile(dir.file("REPORT.TXT")), "yesterday\r\n");
  EXPECT_EQ(readFile(dir.file("REPORTG.TXT")), "yesterday's twin\r\n");
}

// There is a pause between each two reports, and for .dat one more after the last. Three reports
// thus take 2 keys for .qwk and 3 for .dat, and the table with the programs takes 1.
TEST_F(ReportDispatchTest, OnScreenTheMailProgramsFollowTheChartsAfterAPause) {
  struct Case {
    const char* ext;
    bool tableOnly;
    std::vector<std::string> log;
    int keys;
  };
  for (const Case& c : {
           Case{".qwk", false, {"T0 screen after 0 keys", "C0 screen after 1 keys", "P0 screen after 2 keys"}, 2},
           Case{".dat", false, {"T0 screen after 0 keys", "C0 screen after 1 keys", "P0 screen after 2 keys"}, 3},
           Case{".qwk", true, {"T0 screen after 0 keys", "P0 screen after 1 keys"}, 1},
       }) {
    SCOPED_TRACE(c.ext);
    useKeys({'a', 'b', 'c', 'd'});
    log.clear();
    settings = Options{};
    twinName.clear();
    input = Input{};
    settings.fileArgCount = 1;
    input.extension = c.ext;
    settings.tableOnly = c.tableOnly;
    withPrograms = true;
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(log, c.log);
    EXPECT_EQ(keysRead(), c.keys);
    EXPECT_EQ(console().screen().trimmedRow(1), "P0");
  }
}

// The programs are appended to whatever the files hold by then: the listing stays in front of them
// unless the charts alone have started the report afresh. With quiplets only they are left out
// too, and the old twin keeps its text.
TEST_F(ReportDispatchTest, TheMailProgramsAreAppendedToTheReportAndItsTwin) {
  struct Case {
    const char* what;
    bool quipletsOnly, barChartOnly, tableOnly;
    std::string report, twin;
  };
  for (const Case& c : {
           Case{"after both reports", false, false, false, "LIST\r\nT0\r\nC0\r\nP0\r\n", "T1\r\nC1\r\nP1\r\n"},
           Case{"after the charts alone", false, true, false, "C0\r\nP0\r\n", "C1\r\nP1\r\n"},
           // With neither usage report, after the listing; the twin holds them alone.
           Case{"alone", false, true, true, "LIST\r\nP0\r\n", "P1\r\n"},
           Case{"not with quiplets only", true, false, false, "LIST\r\n", "stale twin\r\n"},
       }) {
    SCOPED_TRACE(c.what);
    log.clear();
    settings = Options{};
    twinName.clear();
    input = Input{};
    reportToFile(dir.file("REPORT.TXT"));
    withTwin(dir.file("REPORTG.TXT"));
    writeFile(dir.file("REPORTG.TXT"), "stale twin\r\n");
    settings.quipletsOnly = c.quipletsOnly;
    settings.barChartOnly = c.barChartOnly;
    settings.tableOnly = c.tableOnly;
    withPrograms = true;
    EXPECT_EQ(run(), -1);
    EXPECT_FALSE(settings.ansiOutput);
    EXPECT_EQ(readFile(dir.file("REPORT.TXT")), c.report);
    EXPECT_EQ(readFile(dir.file("REPORTG.TXT")), c.twin);
    EXPECT_EQ(err, "");
  }
  // Without a twin, in the report file after the charts.
  log.clear();
  // withPrograms is no part of Options and is still true from the loop, so "P1" is expected below.
  settings = Options{};
  twinName.clear();
  input = Input{};
  reportToFile(dir.file("PLAIN.TXT"));
  settings.ansiOutput = true;
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(readFile(dir.file("PLAIN.TXT")), "LIST\r\nT1\r\nC1\r\nP1\r\n");
}
