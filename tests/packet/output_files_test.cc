/*
 * Checks the two stages by which a run produces its output files. openOutputFile takes the plan
 * made from the options, asks about existing files that would be replaced, and opens staged files
 * in a ReportOutput; putOutputsInPlace later moves them to their final names, and until then the
 * old files must read as before. Answers come from a scripted console that KeysGiven installs,
 * while runPhase records whether the phase ended the run, with which status and with what error
 * text. The last tests cover how the name of the ANSI twin is derived from the report name and
 * when a plan has one.
 */
#include "packet/output_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/run_plan.h"
#include "console/console.h"
#include "support/fixtures.h"
#include "support/run_capture.h"

namespace {

/// Installs a test console with the given keys for the life of the object.
class KeysGiven {
 public:
  // installConsole hands back the console it replaces, which is kept here so that the destructor
  // can reinstall it.
  explicit KeysGiven(std::deque<int> keys) : previous_(installConsole(makeTestConsole(std::move(keys)))) {}
  // Restoring on scope exit also covers a test that returns early from a failed ASSERT, so its
  // keys do not reach the next test.
  ~KeysGiven() { installConsole(std::move(previous_)); }

 private:
  std::unique_ptr<Console> previous_;
};

// Two file arguments of which one is input leave one for the output. With fileArgCount at 1 the
// output name is ignored even though it is set.
Options reportTo(const std::string& path) {
  Options settings;
  settings.fileArgCount = 2;
  settings.inputArgCount = 1;
  settings.outputFileName = path;
  return settings;
}

// The text ends without a line break, so a following question or error is expected directly after
// it. Comparing it with the whole captured error text also catches extra output.
std::string question(const std::string& path) {
  return "\a\nWARNING! The file you requested output to, \"" + path + "\", exists.  Overwrite?";
}

}  // namespace

TEST(OutputFile, WithoutAnOutputFileNothingIsCreatedOrAsked) {
  ScratchDir dir;
  KeysGiven keys({'n'});
  Options settings = reportTo(dir.file("REPORT.TXT"));
  // The name stays set, so the argument count alone must prevent the output. Had a question been
  // asked, the waiting 'n' would have ended the run.
  settings.fileArgCount = 1;
  ReportOutput output;
  PhaseEnd end = runPhase([&] { openOutputFile(planRun(settings), output); });
  EXPECT_FALSE(end.ended);
  EXPECT_EQ(end.err, "");
  EXPECT_FALSE(output.reportFile.isOpen());
  EXPECT_FALSE(pathExists(dir.file("REPORT.TXT")));
}

TEST(OutputFile, ANewFileIsStagedWithoutAQuestionTakesDosTextAndAppearsAtTheEnd) {
  ScratchDir dir;
  KeysGiven keys({});
  Options settings = reportTo(dir.file("REPORT.TXT"));
  ReportOutput output;
  PhaseEnd end = runPhase([&] { openOutputFile(planRun(settings), output); });
  EXPECT_FALSE(end.ended);
  EXPECT_EQ(end.err, "");
  ASSERT_TRUE(output.reportFile.isOpen());
  output.reportFile.write("line\n");
  // The text file is closed before the staged file is put in place, an order the tests that finish
  // a report all keep.
  output.reportFile.close();
  // Nothing of the report is seen before the run has succeeded.
  EXPECT_FALSE(pathExists(dir.file("REPORT.TXT")));
  end = runPhase([&] { putOutputsInPlace(output); });
  EXPECT_FALSE(end.ended);
  // The report is written with "\n" and must be stored with DOS line ends.
  EXPECT_EQ(readFile(dir.file("REPORT.TXT")), "line\r\n");
}

TEST(OutputFile, YesToTheQuestionReplacesTheFileAtTheEndAndWritesNothingAfterIt) {
  for (int key : {int{'Y'}, int{'y'}}) {
    ScratchDir dir;
    std::string path = dir.file("REPORT.TXT");
    writeFile(path, "old report\r\n");
    KeysGiven keys({key});
    Options settings = reportTo(path);
    ReportOutput output;
    PhaseEnd end = runPhase([&] { openOutputFile(planRun(settings), output); });
    EXPECT_FALSE(end.ended) << static_cast<char>(key);
    EXPECT_EQ(end.err, question(path));
    EXPECT_TRUE(output.reportFile.isOpen());
    // Replaced only when the run has succeeded.
    EXPECT_EQ(readFile(path), "old report\r\n");
    output.reportFile.close();
    putOutputsInPlace(output);
    // Nothing was written to the report, so the old text gives way to an empty file; neither the
    // question nor the key may end up in it.
    EXPECT_EQ(readFile(path), "");
  }
}

// Only 'Y' and 'y' agree. A refusal prints nothing beyond the question, opens no report file and
// leaves the old one untouched.
TEST(OutputFile, AnyOtherAnswerOrNoKeyEndsTheRunWithStatusOneAndKeepsTheFile) {
  // kNoKey is the end of standard input, which answers no.
  for (int key : {int{'n'}, int{'N'}, int{'x'}, int{'\r'}, kNoKey}) {
    ScratchDir dir;
    std::string path = dir.file("REPORT.TXT");
    writeFile(path, "old report\r\n");
    KeysGiven keys({key});
    Options settings = reportTo(path);
    ReportOutput output;
    PhaseEnd end = runPhase([&] { openOutputFile(planRun(settings), output); });
    EXPECT_TRUE(end.ended) << key;
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(end.err, question(path));
    EXPECT_FALSE(output.reportFile.isOpen());
    EXPECT_EQ(readFile(path), "old report\r\n");
  }
}

TEST(OutputFile, AutoDeleteReplacesAnExistingFileWithoutAQuestion) {
  ScratchDir dir;
  std::string path = dir.file("REPORT.TXT");
  writeFile(path, "old report\r\n");
  // This key would refuse the overwrite if a question were asked, so a run that goes on proves
  // that none was.
  KeysGiven keys({'n'});
  Options settings = reportTo(path);
  settings.autoDeleteOutput = true;
  ReportOutput output;
  PhaseEnd end = runPhase([&] { openOutputFile(planRun(settings), output); });
  EXPECT_FALSE(end.ended);
  EXPECT_EQ(end.err, "");
  EXPECT_TRUE(output.reportFile.isOpen());
  output.reportFile.close();
  putOutputsInPlace(output);
  EXPECT_EQ(readFile(path), "");
  EXPECT_EQ(console().keys().readKey(), 'n');  // the key was left unread
}

// The test needs a file system that distinguishes letter case, since otherwise both names would
// mean one file.
TEST(OutputFile, TheQuestionIsAboutTheExactNameThatWillBeCreated) {
  // A file differing only in letter case is not the one written, so it is not asked about.
  ScratchDir dir;
  writeFile(dir.file("report.txt"), "other\r\n");
  KeysGiven keys({'n'});
  Options settings = reportTo(dir.file("REPORT.TXT"));
  ReportOutput output;
  PhaseEnd end = runPhase([&] { openOutputFile(planRun(settings), output); });
  EXPECT_FALSE(end.ended);
  EXPECT_EQ(end.err, "");
  output.reportFile.close();
  putOutputsInPlace(output);
  EXPECT_TRUE(pathExists(dir.file("REPORT.TXT")));
  EXPECT_EQ(readFile(dir.file("report.txt")), "other\r\n");
}

// A directory counts as existing, so the question comes first. Agreeing to it does not remove the
// directory, and the failed creation then ends the run with both messages in order.
TEST(OutputFile, ADirectoryInItsPlaceCannotBeCreated) {
  ScratchDir dir;
  std::string path = dir.file("REPORT.TXT");
  ASSERT_TRUE(std::filesystem::create_directory(path));
  KeysGiven keys({'y'});
  Options settings = reportTo(path);
  ReportOutput output;
  PhaseEnd end = runPhase([&] { openOutputFile(planRun(settings), output); });
  EXPECT_TRUE(end.ended);
  EXPECT_EQ(end.status, 1);
  EXPECT_EQ(end.err, question(path) + "\a\nUnable to create \"" + path + "\": Is a directory\n");
}

// Automatic deletion drops only the question. The missing directory is reported while opening,
// before any report is written, not when the outputs are put in place.
TEST(OutputFile, AMissingDirectoryCannotBeCreatedEvenWithAutoDelete) {
  ScratchDir dir;
  std::string path = dir.file("nowhere/REPORT.TXT");
  KeysGiven keys({});
  Options settings = reportTo(path);
  settings.autoDeleteOutput = true;
  ReportOutput output;
  PhaseEnd end = runPhase([&] { openOutputFile(planRun(settings), output); });
  EXPECT_EQ(end.status, 1);
  EXPECT_EQ(end.err, "\a\nUnable to create \"" + path + "\": No such file or directory\n");
}

TEST(OutputFile, AnExistingTwinIsAskedAboutExactlyWhenTheRunWillWriteIt) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*adjust)(Options&);
    bool asked;
  };
  auto same = [](Options&) {};
  for (const Case& c : std::vector<Case>{
           {"plain and ANSI", same, true},
           {"usage only still draws the table", [](Options& s) { s.usageOnly = true; }, true},
           {"bar charts only", [](Options& s) { s.barChartOnly = true; }, true},
           {"table only", [](Options& s) { s.tableOnly = true; }, true},
           {"no ANSI twin", [](Options& s) { s.asciiAndAnsi = false; }, false},
           {"quiplets only", [](Options& s) { s.quipletsOnly = true; }, false},
           {"neither table nor charts",
            [](Options& s) {
              // Either option alone still asks about the twin, as the cases above show. Together
              // they leave neither table nor charts, so there is nothing to write to a twin and no
              // question.
              s.barChartOnly = true;
              s.tableOnly = true;
            },
            false},
           {"neither, but the mail programs",
            [](Options& s) {
              s.barChartOnly = true;
              s.tableOnly = true;
              // The mail program census is output of its own and brings the twin, and its
              // question, back.
              s.programCensus = true;
            },
            true},
           {"replaced without a question", [](Options& s) { s.autoDeleteOutput = true; }, false},
       }) {
    ScratchDir dir;
    // Only the twin exists beforehand, so any question in this test can only be about the twin.
    writeFile(dir.file("REPORTG.TXT"), "old twin\r\n");
    KeysGiven keys({'n'});
    Options settings = reportTo(dir.file("REPORT.TXT"));
    // This is set before the adjustment so that the case without an ANSI twin can switch it off
    // again.
    settings.asciiAndAnsi = true;
    c.adjust(settings);
    ReportOutput output;
    PhaseEnd end = runPhase([&] { openOutputFile(planRun(settings), output); });
    EXPECT_EQ(end.ended, c.asked) << c.what;
    EXPECT_EQ(end.err, c.asked ? question(dir.file("REPORTG.TXT")) : "") << c.what;
    // Refused, nothing is staged: the report file neither.
    EXPECT_EQ(output.report.isOpen(), !c.asked) << c.what;
    EXPECT_EQ(readFile(dir.file("REPORTG.TXT")), "old twin\r\n") << c.what;
  }
}

TEST(OutputFile, TheTwinsQuestionFollowsTheReportsAndYesGoesOnWithNothingWritten) {
  ScratchDir dir;
  writeFile(dir.file("REPORT.TXT"), "old report\r\n");
  writeFile(dir.file("REPORTG.TXT"), "old twin\r\n");
  // The keys are used up in order, the first for the report and the second for the twin.
  KeysGiven keys({'y', 'Y'});
  Options settings = reportTo(dir.file("REPORT.TXT"));
  settings.asciiAndAnsi = true;
  ReportOutput output;
  PhaseEnd end = runPhase([&] { openOutputFile(planRun(settings), output); });
  EXPECT_FALSE(end.ended);
  EXPECT_EQ(end.err, question(dir.file("REPORT.TXT")) + question(dir.file("REPORTG.TXT")));
  // Both are written later, by the reports, and replace the old ones at the end.
  EXPECT_EQ(readFile(dir.file("REPORT.TXT")), "old report\r\n");
  EXPECT_EQ(readFile(dir.file("REPORTG.TXT")), "old twin\r\n");
  EXPECT_TRUE(output.twin.isOpen());
}

TEST(OutputFile, ATwinThatIsALinkIsAskedAboutAndOneEqualToTheReportIsNot) {
  ScratchDir dir;
  writeFile(dir.file("elsewhere.txt"), "not ours\r\n");
  std::filesystem::create_symlink(dir.file("elsewhere.txt"), dir.file("REPORTG.TXT"));
  // The target does not exist, so a check that follows links would find nothing. The link itself
  // must count as an existing file.
  std::filesystem::create_symlink(dir.file("nothing-yet.txt"), dir.file("DANGLIG.TXT"));
  for (const char* report : {"REPORT.TXT", "DANGLI.TXT"}) {  // a link to nothing would be written through too
    KeysGiven keys({'n'});
    Options settings = reportTo(dir.file(report));
    settings.asciiAndAnsi = true;
    ReportOutput output;
    PhaseEnd end = runPhase([&] { openOutputFile(planRun(settings), output); });
    std::string twin = ansiTwinNameFor(dir.file(report));
    EXPECT_EQ(end.err, question(twin)) << report;
    EXPECT_TRUE(end.ended) << report;
  }
  // REPORTSG.TXT is its own twin: asked about once, as the report.
  writeFile(dir.file("REPORTSG.TXT"), "old\r\n");
  // The base REPORTSG is cut to REPORTS and gets its G back, so both names are equal. A second
  // question would read the 'n' and end the run.
  KeysGiven keys({'y', 'n'});
  Options settings = reportTo(dir.file("REPORTSG.TXT"));
  settings.asciiAndAnsi = true;
  ReportOutput output;
  PhaseEnd end = runPhase([&] { openOutputFile(planRun(settings), output); });
  EXPECT_EQ(end.err, question(dir.file("REPORTSG.TXT")));
  EXPECT_FALSE(end.ended);
  // The links were never written through: the existing target keeps its text and the missing one
  // was not created.
  EXPECT_EQ(readFile(dir.file("elsewhere.txt")), "not ours\r\n");
  EXPECT_FALSE(pathExists(dir.file("nothing-yet.txt")));
}

TEST(OutputFile, AtTheEndTheReportItsTwinAndTheExportFilesReplaceTheOldOnesTogether) {
  ScratchDir dir;
  for (const char* name : {"REPORT.TXT", "REPORTG.TXT", "run.json"}) writeFile(dir.file(name), "old\r\n");
  ReportOutput output;
  // The files are staged directly, without openOutputFile, so this test depends only on the
  // staging and the final replacement.
  ASSERT_TRUE(output.report.create(dir.file("REPORT.TXT")));
  ASSERT_TRUE(output.twin.create(dir.file("REPORTG.TXT")));
  ASSERT_TRUE(output.exportFiles[indexOf(ExportFormat::Json)].create(dir.file("run.json")));
  for (StagedFile* file : {&output.report, &output.twin, &output.exportFiles[indexOf(ExportFormat::Json)]}) {
    TextOutputFile text;
    ASSERT_TRUE(text.open(*file, TextOutputFile::Mode::Truncate));
    // The name of a staged file is its final path. Dropping the directory and one separator
    // leaves, for example, "new REPORT.TXT" as the content.
    text.write("new " + file->name().substr(dir.path().size() + 1) + "\n");
    text.close();
  }
  for (const char* name : {"REPORT.TXT", "REPORTG.TXT", "run.json"}) EXPECT_EQ(readFile(dir.file(name)), "old\r\n");
  PhaseEnd end = runPhase([&] { putOutputsInPlace(output); });
  EXPECT_FALSE(end.ended) << end.err;
  for (const char* name : {"REPORT.TXT", "REPORTG.TXT", "run.json"}) {
    EXPECT_EQ(readFile(dir.file(name)), std::string("new ") + name + "\r\n");
  }
  // Exactly the three final names may remain, so no staging file is left behind. The empty braces
  // stand for the end iterator.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3);
}

TEST(OutputFile, AReportWhoseDirectoryWentAwayCannotBePutInPlace) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.file("gone"));
  ReportOutput output;
  ASSERT_TRUE(output.report.create(dir.file("gone/REPORT.TXT")));
  // The removal succeeds only on an empty directory and throws otherwise, so the staged report
  // must have no entry in it.
  std::filesystem::remove(dir.file("gone"));
  PhaseEnd end = runPhase([&] { putOutputsInPlace(output); });
  EXPECT_EQ(end.status, 1);
  // Creation had succeeded, so this failure is reported as "Unable to write", unlike one met while
  // opening.
  EXPECT_EQ(end.err, "\a\nUnable to write \"" + dir.file("gone/REPORT.TXT") + "\": No such file or directory\n");
}

// The G goes before the last dot of the file name, after at most seven characters of the base:
// SUMMARY1 has eight and loses its 1, while OUT simply becomes OUTG. Dots in directory names do
// not count as the start of an extension, and backslashes separate directories too.
TEST(AnsiTwinName, KeepsSevenCharactersOfTheBaseAndAppendsG) {
  struct Case {
    const char* output;
    const char* twin;
  };
  const Case cases[] = {
      {"REPORT.TXT", "REPORTG.TXT"},
      {"SUMMARY1.TXT", "SUMMARYG.TXT"},
      {"C:\\BBS\\OUT.LOG", "C:\\BBS\\OUTG.LOG"},
      {"A", "AG"},
      {"REPORTSG.TXT", "REPORTSG.TXT"},  // equal to the output name
      {"NOEXT", "NOEXTG"},
      {"/srv/bbs.d/reports/weekly.txt", "/srv/bbs.d/reports/weeklyG.txt"},
      {"a.b.c", "a.bG.c"},
  };
  for (const Case& c : cases) EXPECT_EQ(ansiTwinNameFor(c.output), c.twin) << c.output;
}

// The twin stands beside the report: a directory longer than the 65
// characters a DOS split keeps is not cut to another directory.
TEST(AnsiTwinName, StandsInTheReportsDirectoryHoweverLongItIs) {
  // The directory has 5 + 64 + 1 = 70 characters, five more than the limit of 65.
  const std::string directory = "/srv/" + std::string(64, 'd') + "/";
  EXPECT_EQ(ansiTwinNameFor(directory + "OUT.TXT"), directory + "OUTG.TXT");
  EXPECT_EQ(ansiTwinNameFor("C:" + directory + "OUT.TXT"), "C:" + directory + "OUTG.TXT");
}

// Both conditions are needed: with either the ANSI option or the output argument absent, the plan
// carries an empty twin name.
TEST(AnsiTwinName, IsFormedOnlyForPlainAndAnsiReportsToAFile) {
  Options settings = reportTo("REPORT.TXT");
  EXPECT_EQ(planRun(settings).twinFileName, "");
  settings.asciiAndAnsi = true;
  settings.fileArgCount = 1;
  EXPECT_EQ(planRun(settings).twinFileName, "");
  settings.fileArgCount = 2;
  EXPECT_EQ(planRun(settings).twinFileName, "REPORTG.TXT");
}
