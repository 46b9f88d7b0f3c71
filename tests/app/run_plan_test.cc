/*
 * Checks how planRun turns the options of a run into a Plan: which reports it draws, the form and
 * charset of each output, whether texts are stored, how messages are scanned, the scale and the
 * history path. Each test starts from toReportFile, changes a few option fields, plans again and
 * compares the plan's fields. No command line is parsed here: the switches named in the cases
 * stand for the fields they set.
 */
#include "app/run_plan.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/fixtures.h"

namespace {

// Options of a run that writes its reports into REPORT.TXT.
Options toReportFile() {
  Options options;
  options.inputArgCount = 1;
  // This count, not the name below, makes it a file run: with 1 the same options plan a screen run
  // with an empty reportFileName.
  options.fileArgCount = 2;
  options.outputFileName = "REPORT.TXT";
  return options;
}

// Which reports a plan runs, as "listing table charts programs" with a '-' for each left out.
std::string reportsOf(const Plan& plan) {
  // A letter's position tells its report, so one string compare covers four flags: table and
  // charts alone give "-TC-".
  std::string shown;
  shown += plan.listsQuiplets ? "L" : "-";
  shown += plan.drawsUsageTable ? "T" : "-";
  shown += plan.drawsBarCharts ? "C" : "-";
  shown += plan.drawsMailPrograms ? "P" : "-";
  return shown;
}

}  // namespace

TEST(RunPlan, TheSwitchesChooseTheReports) {
  struct Case {
    const char* what;
    std::function<void(Options&)> set;
    std::string reports;
  };
  // /b and /n each narrow the usage reports to one, so together they cancel both and leave "----".
  // The program census survives that pair as "---P" but not /t, which keeps the listing alone.
  const Case cases[] = {
      {"every report", [](Options&) {}, "LTC-"},
      {"/t", [](Options& o) { o.quipletsOnly = true; }, "L---"},
      {"/u", [](Options& o) { o.usageOnly = true; }, "-TC-"},
      {"/b", [](Options& o) { o.barChartOnly = true; }, "--C-"},
      {"/n", [](Options& o) { o.tableOnly = true; }, "-T--"},
      {"/b /n", [](Options& o) { o.barChartOnly = o.tableOnly = true; }, "----"},
      {"--programs", [](Options& o) { o.programCensus = true; }, "LTCP"},
      {"--programs /b /n", [](Options& o) { o.programCensus = o.barChartOnly = o.tableOnly = true; }, "---P"},
      {"--programs /t", [](Options& o) { o.programCensus = o.quipletsOnly = true; }, "L---"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Built anew for each case, so no switch carries over into the next.
    Options options = toReportFile();
    c.set(options);
    Plan plan = planRun(options);
    EXPECT_EQ(reportsOf(plan), c.reports);
    // Compared with the option itself, since the flag must pass through planning unchanged
    // whatever reports are chosen.
    EXPECT_EQ(plan.quipletsOnly, options.quipletsOnly);
  }
}

TEST(RunPlan, TheReportFileTheListingAndTheTwinTakeTheirForms) {
  // Charset and colour are independent: each pass expects one charset in all three forms, while
  // colour differs from form to form.
  for (bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8);
    const ReportCharset charset = utf8 ? ReportCharset::Utf8 : ReportCharset::Cp437;
    Options ansi = toReportFile();
    ansi.ansiOutput = true;
    ansi.utf8Reports = utf8;
    Plan plan = planRun(ansi);
    EXPECT_TRUE(plan.toFile);
    EXPECT_EQ(plan.reportFileName, "REPORT.TXT");
    EXPECT_TRUE(plan.reportForm.ansi);
    EXPECT_EQ(plan.reportForm.charset, charset);
    // The listing is never in colour; there is no twin without /g.
    EXPECT_FALSE(plan.listingForm.ansi);
    EXPECT_EQ(plan.listingForm.charset, charset);
    EXPECT_FALSE(plan.withTwin);
    EXPECT_EQ(plan.twinFileName, "");

    Options both = toReportFile();
    both.asciiAndAnsi = true;
    both.utf8Reports = utf8;
    plan = planRun(both);
    EXPECT_FALSE(plan.reportForm.ansi);
    EXPECT_TRUE(plan.withTwin);
    EXPECT_TRUE(plan.drawsTwin);
    // The G goes between stem and extension.
    EXPECT_EQ(plan.twinFileName, "REPORTG.TXT");
    EXPECT_TRUE(plan.twinForm.ansi);
    EXPECT_EQ(plan.twinForm.charset, charset);
  }
  // On the screen: no file, no twin.
  Options screen = toReportFile();
  screen.fileArgCount = 1;
  // Set although no file is written, so the missing twin follows from the missing file and not
  // from the switch.
  screen.asciiAndAnsi = true;
  Plan plan = planRun(screen);
  EXPECT_FALSE(plan.toFile);
  EXPECT_FALSE(plan.withTwin);
  EXPECT_EQ(plan.reportFileName, "");
  // A twin that would hold no usage report is not asked about.
  Options listingOnly = toReportFile();
  listingOnly.asciiAndAnsi = listingOnly.quipletsOnly = true;
  EXPECT_FALSE(planRun(listingOnly).drawsTwin);
}

TEST(RunPlan, TextsAreStoredForTheListingOrANewFileThatListsThem) {
  struct Case {
    const char* what;
    std::function<void(Options&)> set;
    bool stores, counts;
  };
  // Storing and counting are separate: the listing needs texts without counts, JSON and HTML need
  // both, CSV neither. The export cases turn the listing off first, because with it storesTexts
  // would be true anyway and prove nothing about the export.
  const Case cases[] = {
      {"the listing", [](Options&) {}, true, false},
      {"usage reports only", [](Options& o) { o.usageOnly = true; }, false, false},
      {"with --csv",
       [](Options& o) {
         o.usageOnly = true;
         o.exportFiles[indexOf(ExportFormat::Csv)] = "run.csv";
       },
       false, false},
      {"with --json",
       [](Options& o) {
         o.usageOnly = true;
         o.exportFiles[indexOf(ExportFormat::Json)] = "run.json";
       },
       true, true},
      {"with --html",
       [](Options& o) {
         o.tableOnly = true;
         o.exportFiles[indexOf(ExportFormat::Html)] = "run.html";
       },
       true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Options options = toReportFile();
    c.set(options);
    Plan plan = planRun(options);
    EXPECT_EQ(plan.storesTexts, c.stores);
    EXPECT_EQ(plan.countsOccurrences, c.counts);
  }
}

TEST(RunPlan, TheScanAndTheScale) {
  Options options = toReportFile();
  Plan plan = planRun(options);
  EXPECT_FALSE(plan.walksBlocks);
  EXPECT_FALSE(plan.takesCensus);
  EXPECT_TRUE(plan.scale.automatic);
  // --programs walks the blocks too; a digit switch fixes the scale.
  options.programCensus = true;
  options.autoScale = false;
  options.scale = 5;
  // The plan does not follow later changes to the options, so it is made again.
  plan = planRun(options);
  EXPECT_TRUE(plan.walksBlocks);
  EXPECT_TRUE(plan.takesCensus);
  EXPECT_FALSE(plan.scale.automatic);
  EXPECT_EQ(plan.scale.fixed, 5);
  // A list's files keep the chunk scan.
  Input list;
  // One plan answers differently per input: list mode overrides its block walk and census, while a
  // default Input still walks the blocks.
  list.listMode = true;
  EXPECT_FALSE(walksBlocks(plan, list));
  EXPECT_FALSE(takesProgramCensus(plan, list));
  EXPECT_TRUE(walksBlocks(plan, Input{}));
}

TEST(RunPlan, TheHistoryIsTheOneNamedOrTheOneBesideTheProgram) {
  ScratchDir dir;
  Options options = toReportFile();
  // The directory carries its own trailing slash; the default history is then expected directly
  // inside it.
  options.programDirectory = dir.path() + "/";
  EXPECT_FALSE(planRun(options).keepsHistory);
  EXPECT_EQ(planRun(options).historyPath, "");
  options.cumulativeData = true;
  EXPECT_TRUE(planRun(options).keepsHistory);
  EXPECT_EQ(planRun(options).historyPath, dir.file("quiplets.sav"));
  // cumulativeData is still on from above, so only the path changes.
  options.saveFileName = dir.file("named.sav");
  options.saveFileSet = true;
  EXPECT_EQ(planRun(options).historyPath, dir.file("named.sav"));
}
