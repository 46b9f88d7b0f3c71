/*
 * Checks how the driver finds its directory and configuration file, what a user break does to the
 * console and the files in hand, and how the whole program behaves when started as a process of
 * its own. The break test runs inside the test process, so it has to put the shared console back
 * afterwards.
 */
#include "app/driver.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "console/console.h"
#include "console/prompts.h"
#include "model/program_title.h"
#include "platform/break_signal.h"
#include "platform/files.h"
#include "platform/run_end.h"
#include "support/fixtures.h"
#include "support/run_program.h"

TEST(Driver, ProgramDirectoryAndConfigurationPathComeFromTheProgramPath) {
  Options settings;
  locateProgram("/opt/bbs/quiplets", settings);
  EXPECT_EQ(settings.programDirectory, "/opt/bbs/");
  EXPECT_EQ(settings.configPath, "/opt/bbs/quiplets.cfg");
  // The same settings are used again, so a directory left over from the first call would show.
  locateProgram("quiplets", settings);
  EXPECT_EQ(settings.programDirectory, "");
  EXPECT_EQ(settings.configPath, "quiplets.cfg");
}

TEST(Driver, ABreakDuringAKeyReadClosesFilesKeepsTheOldOnesAndEndsWithStatusZero) {
  ScratchDir dir;
  auto previous = installConsole(makeTestConsole({'x'}));
  setBreakHandler(onUserBreak);
  writeFile(dir.file("REPORT.TXT"), "yesterday\r\n");
  StagedFile staged;
  ASSERT_TRUE(staged.create(dir.file("REPORT.TXT")));
  TextOutputFile report;
  ASSERT_TRUE(report.open(staged, TextOutputFile::Mode::Truncate));
  report.write("partial\n");
  // A colour other than the normal one, so the attribute check at the end proves that the break
  // restored it.
  console().setTextAttribute(attr::kWhiteOnBlue);
  raiseBreakForTest();
  testing::internal::CaptureStderr();
  // No status a run ends with here, so a keyPause() that simply returned would fail the check for
  // 0.
  int status = -1;
  try {
    keyPause();
  } catch (const RunEnd& end) {
    status = end.status;
  }
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(err, std::string("\a\n\tUser Break in ") + titleBanner + "\n");
  // The tab reaches column 9, so the line fits an 80-column screen.
  EXPECT_LE(8 + std::string("User Break in ").size() + std::string(titleBanner).size(), 80u);
  // What the run wrote is dropped: the file of the run before stays whole.
  EXPECT_EQ(readFile(dir.file("REPORT.TXT")), "yesterday\r\n");
  EXPECT_FALSE(report.isOpen());
  EXPECT_FALSE(staged.isOpen());
  EXPECT_EQ(console().screen().attribute(), console().screen().normalAttribute());
  installConsole(std::move(previous));
}

TEST(Program, WritesTheBannerAsPlainTextWhenOutputIsNotATerminal) {
  ScratchDir dir;
  ProgramRun run = runQuipletsCopy(dir.path(), dir.path(), {});
  EXPECT_EQ(run.out.substr(0, std::string(titleBanner).size() + 1), std::string(titleBanner) + "\n");
  EXPECT_EQ(run.status, 1);
}

TEST(Driver, AProgramDirectoryDeeperThanADosDirectoryIsKeptWhole) {
  Options settings;
  // The directory is 1 + 60 + 5 = 66 characters long, and a cut anywhere would break the
  // comparisons.
  std::string deep = "/" + std::string(60, 'd') + "/bbs/";
  locateProgram((deep + "quiplets").c_str(), settings);
  EXPECT_EQ(settings.programDirectory, deep);
  EXPECT_EQ(settings.configPath, deep + "quiplets.cfg");
}

TEST(Program, AStandardOutputWhoseReaderIsGoneDoesNotStopTheRun) {
  ScratchDir dir;
  writeFile(dir.file("control.dat"), controlDat("Pipe BBS", {{0, "Main"}}));
  Message message;
  message.lines = {"Hello", mark::ezReader("Still written")};
  writeFile(dir.file("messages.dat"), MessageFile().add(message).bytes());
  std::string program = installProgramCopy(dir.path());
  int fds[2];
  // The read end is closed before the fork, so neither process holds one and a write to the pipe
  // raises SIGPIPE.
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);  // nobody will ever read standard output
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::dup2(fds[1], 1);
    int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 2);
    // Status 126 tells a failed chdir from a failed exec, which gives 127. Both leave by _exit, so
    // the child does not run the test program's own exit work. SIGPIPE is set to its default
    // because an ignored signal stays ignored across exec, and the program must cope by itself.
    if (::chdir(dir.path().c_str()) != 0) ::_exit(126);
    ::signal(SIGPIPE, SIG_DFL);
    ::execl(program.c_str(), program.c_str(), "messages.dat", "REPORT.TXT", "/o", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Asked first, because a child killed by a signal has no exit status to compare.
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The report must hold its text too: a run that gave up quietly on the first failed write could
  // still end with 0.
  EXPECT_NE(readFile(dir.file("REPORT.TXT")).find("Messages Analyzed\r\n"), std::string::npos);
}
