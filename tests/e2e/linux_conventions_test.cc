// The built program where Linux users run it: through a pipe or into a file
// from a terminal, under NO_COLOR and TERM=dumb, and unattended with --yes.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "e2e/fault_run.h"
#include "support/fixtures.h"
#include "support/run_program.h"
#include "support/tmux.h"

namespace {

// The sample packet, with the program and the archivers of the build on PATH.
void copyDemoPacket(const ScratchDir& dir) {
  std::filesystem::copy_file(sourceDirectory() + "/samples/DEMO.QWK", dir.file("DEMO.QWK"));
}
std::string withBuildOnPath(const std::string& line) { return "PATH='" + buildDirectory() + "':$PATH " + line; }

// Colour sequences: SGR with anything but a plain reset.
std::vector<std::string> colourSequences(const std::string& bytes) {
  static const std::regex sgr(R"(\x1b\[([0-9;]*)m)");
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), sgr); it != std::sregex_iterator(); ++it) {
    if ((*it)[1] != "0" && (*it)[1] != "") found.push_back((*it)[1]);
  }
  return found;
}

// A message file of a few quiplets and its control file, for screen runs.
void writeSmallBoard(const ScratchDir& dir) {
  writeFile(dir.file("control.dat"), controlDat("QUIET BBS", {{0, "Main Board"}}));
  MessageFile messages;
  for (const char* quiplet : {"First quip", "Second quip"}) {
    Message message;
    message.lines = {"Hello", mark::qmailDeluxe(quiplet)};
    messages.add(message);
  }
  writeFile(dir.file("messages.dat"), messages.bytes());
}

// Presses a key whenever the pane shows a pause, until the run is over.
void answerPauses(TmuxSession& session, const ScratchDir& dir) {
  for (int pauses = 0; pauses < 40 && !pathExists(dir.file("done.txt")); ++pauses) {
    std::string shown;
    TmuxSession::waitFor([&] {
      shown.clear();
      for (const std::string& row : session.rows()) shown += row + "\n";
      return pathExists(dir.file("done.txt")) || shown.find("Press any key") != std::string::npos ||
             shown.find("-more-") != std::string::npos;
    });
    if (pathExists(dir.file("done.txt"))) break;
    session.sendKeys({"x"});
    TmuxSession::waitFor([&] {
      std::string now;
      for (const std::string& row : session.rows()) now += row + "\n";
      return pathExists(dir.file("done.txt")) || now != shown;
    });
  }
}

}  // namespace

// Standard input is the terminal, where a pause would wait for ever: no key is sent.
TEST(LinuxConventions, FromATerminalThroughAPipeOrIntoAFileTheRunEndsWithoutAKey) {
  SKIP_WITHOUT_TMUX();
  ScratchDir dir;
  installProgramCopy(dir.path());
  copyDemoPacket(dir);
  writeFile(dir.file("run.sh"),
            scriptNotingModes("", withBuildOnPath("./quiplets DEMO.QWK > out.txt; echo $? > file-status.txt\n") + "{ " +
                                      withBuildOnPath("./quiplets DEMO.QWK; echo $? > pipe-status.txt; } | cat")));
  TmuxSession session(dir.path(), "sh ./run.sh", 80, 25);
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(session.waitForTitle("finished")) << "the run waited for a key";

  EXPECT_EQ(readFile(dir.file("file-status.txt")), "0\n");
  EXPECT_EQ(readFile(dir.file("pipe-status.txt")), "0\n");
  std::string out = readFile(dir.file("out.txt"));
  EXPECT_NE(out.find("287 Messages Analyzed"), std::string::npos) << out;
  EXPECT_EQ(out.find("-more-"), std::string::npos) << out;
  // One of the packet's quiplets begins as the key pause's prompt does.
  const std::string quiplet = "Press any key to continue... no, not THAT key!";
  std::size_t atQuiplet = out.find(quiplet);
  ASSERT_NE(atQuiplet, std::string::npos);
  EXPECT_EQ(out.replace(atQuiplet, quiplet.size(), "").find("Press any key"), std::string::npos) << out;
  EXPECT_EQ(out.find('\x1b'), std::string::npos);
  // Lines for a log or a pipe: line feeds only, and one at the end.
  EXPECT_EQ(out.find('\r'), std::string::npos);
  EXPECT_TRUE(out.ends_with("\n                  287 Messages Analyzed\n")) << out;
  std::string shown;
  for (const std::string& row : session.rows()) shown += row + "\n";
  EXPECT_NE(shown.find("287 Messages Analyzed"), std::string::npos) << shown;
  EXPECT_EQ(readFile(dir.file("modes-after.txt")), readFile(dir.file("modes-before.txt")));
}

TEST(LinuxConventions, NoColourGivesAScreenWithoutColourSequences) {
  SKIP_WITHOUT_TMUX();
  ScratchDir dir;
  installProgramCopy(dir.path());
  writeSmallBoard(dir);
  // The help screen, coloured by default, and a run of the reports on the screen.
  writeFile(dir.file("run.sh"), scriptNotingModes("export NO_COLOR=1\n",
                                                  "script -q -e -f -c ./quiplets help.bin > /dev/null; "
                                                  "script -q -e -f -c './quiplets messages.dat' raw.bin"));
  TmuxSession session(dir.path(), "sh ./run.sh", 80, 25);
  ASSERT_TRUE(session.started());
  answerPauses(session, dir);
  ASSERT_TRUE(session.waitForTitle("finished"));
  EXPECT_EQ(readFile(dir.file("status.txt")), "0\n");

  for (const char* file : {"help.bin", "raw.bin"}) {
    std::string raw = readFile(dir.file(file));
    EXPECT_NE(raw.find("Quiplets v" QUIPLETS_VERSION), std::string::npos) << file;
    EXPECT_EQ(colourSequences(raw), std::vector<std::string>{}) << file;
  }
  EXPECT_NE(readFile(dir.file("raw.bin")).find("Second quip"), std::string::npos);
}

TEST(LinuxConventions, ADumbTerminalGetsThePlainStreamAndNoPause) {
  SKIP_WITHOUT_TMUX();
  ScratchDir dir;
  installProgramCopy(dir.path());
  writeSmallBoard(dir);
  writeFile(dir.file("run.sh"),
            scriptNotingModes("", "TERM=dumb script -q -e -f -c './quiplets messages.dat' raw.bin"));
  TmuxSession session(dir.path(), "sh ./run.sh", 80, 25);
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(session.waitForTitle("finished")) << "the run waited for a key";
  EXPECT_EQ(readFile(dir.file("status.txt")), "0\n");
  std::string raw = readFile(dir.file("raw.bin"));
  EXPECT_NE(raw.find("Messages Analyzed"), std::string::npos) << raw;
  EXPECT_EQ(raw.find('\x1b'), std::string::npos) << raw;
  EXPECT_EQ(raw.find("Press any key"), std::string::npos) << raw;
}

// A messages.dat that a failed run left behind, and a nightly job whose
// standard input stays open with nobody at it.
TEST(LinuxConventions, WithYesARunOverAStaleMessageFileEndsWithoutAKey) {
  ScratchDir dir;
  std::string program = installProgramCopy(dir.path());
  copyDemoPacket(dir);
  const std::string question = "WARNING! \"messages.dat\" exists.  Overwrite?";

  writeFile(dir.file("messages.dat"), "left by a failed run");
  InterruptedRun unattended =
      runWithBreak({program, "DEMO.QWK", "REPORT.TXT", "--yes"}, dir.path(), {BreakPoint::Kind::ReadingKey, ""});
  EXPECT_FALSE(unattended.interrupted) << "the run read a key";
  EXPECT_EQ(unattended.run.status, 0);
  EXPECT_EQ(unattended.run.err, "\n" + question + " yes (--yes)\n");
  EXPECT_NE(readFile(dir.file("REPORT.TXT")).find("287 Messages Analyzed"), std::string::npos);
  EXPECT_FALSE(pathExists(dir.file("messages.dat")));

  // Without --yes, a standard input at its end answers no, as before.
  writeFile(dir.file("messages.dat"), "left by a failed run");
  ProgramRun refused = runCommand({program, "DEMO.QWK", "REPORT.TXT", "/o"}, dir.path());
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "\a\n" + question);
  EXPECT_EQ(readFile(dir.file("messages.dat")), "left by a failed run");
}

// A cron job: --quiet (or Quiet=YES) on a terminal that nobody watches.
// Nothing reaches the pane, no pause waits for a key, and the terminal's
// modes are as they were.
TEST(LinuxConventions, QuietShowsNothingOnATerminalAndWaitsForNoKey) {
  SKIP_WITHOUT_TMUX();
  for (const char* how : {"--quiet", "Quiet=YES"}) {
    SCOPED_TRACE(how);
    ScratchDir dir;
    installProgramCopy(dir.path());
    copyDemoPacket(dir);
    const bool byKey = std::string(how) == "Quiet=YES";
    if (byKey) writeFile(dir.file("quiplets.cfg"), dosText({"Quiet=YES"}));
    // On the screen, where every report pauses, then into a file.
    const std::string options = byKey ? "" : " --quiet";
    writeFile(dir.file("run.sh"),
              scriptNotingModes("clear\nexport PATH='" + buildDirectory() + "':$PATH\n",
                                "./quiplets DEMO.QWK" + options + " 2> err.txt && ./quiplets DEMO.QWK R.TXT" + options +
                                    " 2>> err.txt"));
    TmuxSession session(dir.path(), "sh ./run.sh", 80, 25);
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.waitForTitle("finished")) << "the run waited for a key";
    EXPECT_EQ(readFile(dir.file("status.txt")), "0\n");
    EXPECT_EQ(readFile(dir.file("err.txt")), "");
    for (const std::string& row : session.rows()) EXPECT_EQ(row, "");
    EXPECT_NE(readFile(dir.file("R.TXT")).find("287 Messages Analyzed"), std::string::npos);
    EXPECT_EQ(readFile(dir.file("modes-after.txt")), readFile(dir.file("modes-before.txt")));
  }
}

// What a cron job's log holds: nothing from standard output; errors, and a
// question nobody answers, on standard error, with status 1.
TEST(LinuxConventions, QuietLeavesErrorsAndUnansweredQuestionsOnStandardError) {
  ScratchDir dir;
  std::string program = installProgramCopy(dir.path());
  copyDemoPacket(dir);
  const std::string question = "WARNING! The file you requested output to, \"REPORT.TXT\", exists.  Overwrite?";
  const std::string missing = "Could not find \"MISSING.QWK\": No such file or directory\n";
  auto run = [&](std::vector<std::string> args) {
    args.insert(args.begin(), program);
    // A key waits on standard input: nobody's answer.
    return runCommand(args, dir.path(), "y");
  };

  ProgramRun first = run({"DEMO.QWK", "REPORT.TXT", "--quiet"});
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.out, "");
  EXPECT_EQ(first.err, "");
  const std::string report = readFile(dir.file("REPORT.TXT"));
  EXPECT_NE(report.find("287 Messages Analyzed"), std::string::npos);

  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {"a question nobody answers", {"DEMO.QWK", "REPORT.TXT", "--quiet"}, 1, "\a\n" + question + " no (--quiet)\n"},
      {"/o asks nothing", {"DEMO.QWK", "REPORT.TXT", "/o", "--quiet"}, 0, ""},
      {"--yes answers", {"--quiet", "DEMO.QWK", "REPORT.TXT", "--yes"}, 0, "\n" + question + " yes (--yes)\n"},
      {"an error", {"MISSING.QWK", "REPORT.TXT", "--quiet"}, 1, "\a\n" + missing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRun quiet = run(c.args);
    EXPECT_EQ(quiet.status, c.status);
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(quiet.err, c.err);
    EXPECT_FALSE(pathExists(dir.file("messages.dat")));
  }
  EXPECT_EQ(readFile(dir.file("REPORT.TXT")), report);

  // A bad command line's help screen goes to standard error, before --quiet is reached too.
  ProgramRun help = run({"DEMO.QWK", "/z", "--quiet"});
  EXPECT_EQ(help.status, 1);
  EXPECT_EQ(help.out, "");
  EXPECT_EQ(help.err.rfind("\a\n" + std::string("Quiplets v") + QUIPLETS_VERSION, 0), 0u) << help.err;
  const std::string usageRow = "\n        Usage:     quiplets [d:][path]filename <output>\n";
  EXPECT_NE(help.err.find(usageRow), std::string::npos) << help.err;
  EXPECT_EQ(help.err.find('\r'), std::string::npos);
}
