// Runs of the built program that must lose nothing of the user's and let no
// stranger's bytes reach a terminal: the ANSI twin asked about, ESC bytes of
// a packet kept out of the report files, a history that is a link or is
// shared by runs at the same time.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "e2e/expected_reports.h"
#include "e2e/fault_run.h"
#include "model/program_title.h"
#include "support/fixtures.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

Message messageIn(std::uint16_t conference, const std::string& markLine) {
  Message m;
  m.conference = conference;
  m.lines = {"Some text", markLine};
  return m;
}

std::string twinQuestion(const std::string& name) {
  return "\a\nWARNING! The file you requested output to, \"" + name + "\", exists.  Overwrite?";
}

unsigned permissionsOf(const std::string& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

// Entries of a directory whose names start with `prefix`.
std::vector<std::string> entriesStartingWith(const std::string& directory, const std::string& prefix) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(directory)) {
    std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0) found.push_back(name);
  }
  return found;
}

// A board's list of one conference file, whose counts a history always adds.
// The messages are of 2079 (year 79): never older than the history, whose
// date filters the messages of a list.
struct ListBoard {
  ScratchDir work;
  explicit ListBoard(int messages = 3) {
    std::string file;
    for (int i = 0; i < messages; ++i) file += boardMessage("12-31-79", mark::ezReader("quip " + std::to_string(i)));
    writeFile(work.file("GENERAL.MSG"), file);
    writeFile(work.file("CONFS.LST"), dosText({"GENERAL.MSG 1"}));
  }
  std::vector<std::string> args(const std::string& history) const {
    return {"@CONFS.LST", "REPORT.TXT", "/o", "/h", "/f" + history};
  }
};

// The message count line of the history's one block (its 11th line).
std::string storedMessages(const std::string& history) {
  std::string text = readFile(history);
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) break;
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines.size() >= 12 ? lines[11] : "";
}

}  // namespace

// ---- The ANSI twin

TEST(UserFiles, AnExistingTwinIsAskedAboutAndALinkedFileKeptOnNo) {
  ScratchDir elsewhere;
  ScratchDir dir;
  writeFile(dir.file("control.dat"), controlDat("TWIN BBS", {{1, "General"}}));
  writeFile(dir.file("MESSAGES.DAT"), MessageFile().add(messageIn(1, mark::ezReader("twin"))).bytes());
  writeFile(elsewhere.file("precious.txt"), "keep me");
  fs::create_symlink(elsewhere.file("precious.txt"), dir.file("REPORTG.TXT"));

  ProgramRun refused = runQuipletsIn(dir.path(), {"MESSAGES.DAT", "REPORT.TXT", "/g"}, "n");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, twinQuestion("REPORTG.TXT"));
  EXPECT_EQ(readFile(elsewhere.file("precious.txt")), "keep me");
  EXPECT_FALSE(pathExists(dir.file("REPORT.TXT")));

  ProgramRun agreed = runQuipletsIn(dir.path(), {"MESSAGES.DAT", "REPORT.TXT", "/g"}, "y");
  EXPECT_EQ(agreed.status, 0) << agreed.err;
  EXPECT_EQ(agreed.err, twinQuestion("REPORTG.TXT"));
  EXPECT_NE(readFile(elsewhere.file("precious.txt")).find("\x1b[1;44m"), std::string::npos);
  EXPECT_NE(readFile(dir.file("REPORT.TXT")).find("twin"), std::string::npos);
}

TEST(UserFiles, BothReportFilesAreAskedAboutInTurn) {
  ScratchDir dir;
  writeFile(dir.file("control.dat"), controlDat("TWIN BBS", {{1, "General"}}));
  writeFile(dir.file("MESSAGES.DAT"), MessageFile().add(messageIn(1, mark::ezReader("twin"))).bytes());
  writeFile(dir.file("REPORT.TXT"), "old plain");
  writeFile(dir.file("REPORTG.TXT"), "old ansi");
  ProgramRun run = runQuipletsIn(dir.path(), {"MESSAGES.DAT", "REPORT.TXT", "/g"}, "yn");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, twinQuestion("REPORT.TXT") + twinQuestion("REPORTG.TXT"));
  EXPECT_EQ(readFile(dir.file("REPORT.TXT")), "old plain");
  EXPECT_EQ(readFile(dir.file("REPORTG.TXT")), "old ansi");
}

// ---- ESC bytes from the packet

TEST(UserFiles, EscapesFromThePacketReachTheReportFilesAsQuestionMarks) {
  // The BBS name, a conference name and quiplets carry a stranger's
  // sequences: clear the screen, reset the terminal, write the clipboard.
  const std::string esc = "\x1b";
  ScratchDir dir;
  writeFile(dir.file("control.dat"), controlDat("EVIL" + esc + "[2J BBS", {{1, "Chat" + esc + "cRoom"}, {2, "Plain"}}));
  MessageFile messages;
  messages.add(messageIn(1, mark::ezReader(esc + "]52;c;aGk=" + esc + "\\")))
      .add(messageIn(1, mark::ezReader("Zebra")))
      .add(messageIn(2, mark::qmailDeluxe("tab" + esc + "[H")));
  writeFile(dir.file("MESSAGES.DAT"), messages.bytes());
  ProgramRun run = runQuipletsCopy(dir.path(), dir.path(), {"MESSAGES.DAT", "REPORT.TXT", "/g", "/h"});
  ASSERT_EQ(run.status, 0) << run.err;

  const ExpectedPeriod period{"EVIL?[2J BBS", todayText(), ""};
  const std::vector<ExpectedRow> rows = {{"1", "Chat?cRoom", 2, 0, 0, 0, 2}, {"2", "Plain", 0, 1, 0, 0, 1}};
  // Listed in the order of the texts as stored: ESC (0x1B) before "*".
  const std::vector<std::string> listed = {"?]52;c;aGk=?\\", "* tab?[H", "Zebra"};
  EXPECT_EQ(readFile(dir.file("REPORT.TXT")),
            asDosText(expectedListingPart(period, listed, rows) + expectedUsageTable(period, rows, false) +
                      expectedBarCharts(period, rows, false)));
  // The twin's own sequences stay; no other ESC is in it.
  EXPECT_EQ(readFile(dir.file("REPORTG.TXT")),
            asDosText(expectedUsageTable(period, rows, true) + expectedBarCharts(period, rows, true)));
  // The history keeps the names as they are.
  EXPECT_NE(readFile(dir.file("quiplets.sav")).find("Chat" + esc + "cRoom\r\n1\r\n"), std::string::npos);
}

TEST(UserFiles, BytesFromThePacketThatMoveOrSoundATerminalReachTheReportAsQuestionMarks) {
  // BEL, BS, VT, FF and CR; the smileys and suits of 1990s taglines and the
  // cent sign (0x9B) keep their glyphs.
  ScratchDir dir;
  writeFile(dir.file("control.dat"), controlDat("BBS", {{1, "Chat"}}));
  writeFile(dir.file("MESSAGES.DAT"),
            MessageFile().add(messageIn(1, mark::ezReader("ring\x07\x08\x0B\x0C\x0Dout \x01\x03\x06 5\x9B"))).bytes());
  ProgramRun run = runQuipletsIn(dir.path(), {"MESSAGES.DAT", "REPORT.TXT"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(readFile(dir.file("REPORT.TXT")).find("\tring?????out \x01\x03\x06 5\x9B\r\n"), std::string::npos);
}

TEST(UserFiles, OnTheScreenTheEscapeIsShownAsItsGlyph) {
  ScratchDir dir;
  writeFile(dir.file("control.dat"), controlDat("BBS", {{1,
                                                         "Chat\x1b"
                                                         "cRoom"}}));
  writeFile(dir.file("MESSAGES.DAT"), MessageFile().add(messageIn(1, mark::ezReader("q\x1b[2J"))).bytes());
  ProgramRun run = runQuipletsIn(dir.path(), {"MESSAGES.DAT"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Standard output is no terminal: the plain stream shows ESC as "←".
  EXPECT_NE(run.out.find("q\u2190[2J"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Chat\u2190cRoom"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
}

// ---- The history file

TEST(UserFiles, AHistoryThatIsALinkIsWrittenThroughAndKeepsItsMode) {
  ScratchDir store;
  ListBoard board;
  std::string real = store.file("real.sav");
  ASSERT_EQ(runQuipletsIn(board.work.path(), board.args(real)).status, 0);
  ASSERT_EQ(storedMessages(real), "3");
  ::chmod(real.c_str(), 0600);
  fs::create_symlink(real, board.work.file("linked.sav"));

  ProgramRun run = runQuipletsIn(board.work.path(), board.args("linked.sav"));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::is_symlink(board.work.file("linked.sav")));
  EXPECT_EQ(storedMessages(real), "6");
  EXPECT_EQ(permissionsOf(real), 0600u);
  EXPECT_EQ(entriesStartingWith(store.path(), "."), std::vector<std::string>{});
  EXPECT_EQ(entriesStartingWith(board.work.path(), "."), std::vector<std::string>{});
  EXPECT_EQ(entriesStartingWith(store.path(), "real.sav."), std::vector<std::string>{});
}

TEST(UserFiles, AReplacedHistoryKeepsTheModeItHad) {
  ListBoard board;
  ASSERT_EQ(runQuipletsIn(board.work.path(), board.args("hist.sav")).status, 0);
  for (unsigned mode : {0640u, 0600u, 0664u}) {
    ::chmod(board.work.file("hist.sav").c_str(), mode);
    ProgramRun run = runQuipletsIn(board.work.path(), board.args("hist.sav"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(permissionsOf(board.work.file("hist.sav")), mode);
  }
}

TEST(UserFiles, RunsAtTheSameTimeOnOneHistoryLoseNoCounts) {
  constexpr int kRuns = 20;
  ScratchDir shared;
  std::string history = shared.file("quiplets.sav");
  std::vector<std::unique_ptr<ListBoard>> boards;
  std::vector<std::unique_ptr<StartedRun>> runs;
  for (int i = 0; i < kRuns; ++i) boards.push_back(std::make_unique<ListBoard>(3));
  for (int i = 0; i < kRuns; ++i) {
    std::vector<std::string> argv = {quipletsBinary()};
    for (const std::string& a : boards[i]->args(history)) argv.push_back(a);
    runs.push_back(std::make_unique<StartedRun>(argv, boards[i]->work.path()));
  }
  for (auto& run : runs) {
    ProgramRun done = run->finish();
    EXPECT_EQ(done.status, 0) << done.err;
  }
  EXPECT_EQ(storedMessages(history), std::to_string(3 * kRuns));
  EXPECT_EQ(entriesStartingWith(shared.path(), "quiplets.sav"), std::vector<std::string>{"quiplets.sav"});
  EXPECT_EQ(entriesStartingWith(shared.path(), "."), std::vector<std::string>{});
}

namespace {

// Another run's hold on a history's lock, as the program takes it: the
// lock file's descriptor, -1 when it could not be taken.
int holdHistoryLock(const std::string& lockPath) {
  int held = ::open(lockPath.c_str(), O_RDWR | O_CREAT, 0644);
  if (held < 0) return -1;
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  if (::fcntl(held, F_SETLK, &whole) == 0) return held;
  ::close(held);
  return -1;
}

// A board's run with the history "hist.sav", started while another run
// holds the history's lock.
struct RunBehindAHeldHistory {
  ListBoard board;
  std::string lockPath = board.work.file("hist.sav.lock");
  int held = holdHistoryLock(lockPath);
  std::unique_ptr<StartedRun> run;

  RunBehindAHeldHistory() {
    std::vector<std::string> argv = {quipletsBinary()};
    for (const std::string& a : board.args("hist.sav")) argv.push_back(a);
    if (held >= 0) run = std::make_unique<StartedRun>(argv, board.work.path());
  }
};

}  // namespace

TEST(UserFiles, ARunThatWaitsForTheHistorySaysSoAndGoesOnWhenItIsFree) {
  RunBehindAHeldHistory behind;
  ASSERT_GE(behind.held, 0);
  ListBoard& board = behind.board;
  StartedRun& run = *behind.run;
  const std::string waiting = "Waiting for \"hist.sav\", in use by another run\n";
  ASSERT_TRUE(run.waitForOutput(waiting));
  EXPECT_FALSE(pathExists(board.work.file("hist.sav")));
  // The holder is done: it removes the lock file and gives the lock up.
  ::unlink(behind.lockPath.c_str());
  ::close(behind.held);

  ProgramRun done = run.finish();
  EXPECT_EQ(done.status, 0) << done.err;
  EXPECT_EQ(done.out.find(waiting), done.out.rfind(waiting));
  EXPECT_NE(done.out.find(waiting + "Saving data to \"hist.sav\""), std::string::npos) << done.out;
  EXPECT_EQ(storedMessages(board.work.file("hist.sav")), "3");
  EXPECT_FALSE(pathExists(behind.lockPath));
}

TEST(UserFiles, ABreakWhileWaitingForTheHistoryLeavesTheOtherRunsLockAlone) {
  RunBehindAHeldHistory behind;
  ASSERT_GE(behind.held, 0);
  StartedRun& run = *behind.run;
  ASSERT_TRUE(run.waitForOutput("Waiting for \"hist.sav\""));
  run.signal(SIGTERM);
  ProgramRun done = run.finish();
  EXPECT_EQ(done.status, 0);
  EXPECT_EQ(done.err, std::string("\a\n\tUser Break in ") + titleBanner + "\n");
  EXPECT_TRUE(pathExists(behind.lockPath));
  EXPECT_FALSE(pathExists(behind.board.work.file("hist.sav")));
  ::close(behind.held);
}

namespace {
// Makes a file that cannot be opened for writing: immutable for root, whom
// no mode bars, read-only for everyone else. Undone by the destructor. The
// error an open for writing then meets is `error`; 0 where neither works.
class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(const std::string& path) : path_(path) {
    writeFile(path, "");
    if (::geteuid() != 0) {
      ::chmod(path.c_str(), 0444);
      error = EACCES;
      return;
    }
    int fd = ::open(path.c_str(), O_RDONLY);
    int flags = 0;
    if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags |= FS_IMMUTABLE_FL;
      if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0) error = EPERM;
    }
    if (fd >= 0) ::close(fd);
  }
  ~ReadOnlyFile() {
    int fd = ::open(path_.c_str(), O_RDONLY);
    int flags = 0;
    if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL)) {
      flags &= ~FS_IMMUTABLE_FL;
      ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    if (fd >= 0) ::close(fd);
  }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  int error = 0;

 private:
  std::string path_;
};

// A history lock that cannot be taken ends the run with its reason, and the
// history and the report of the run before stay as they were.
void expectLockRefused(const ListBoard& board, const std::string& history, const std::string& reason) {
  std::string historyBefore = readFile(board.work.file(history));
  writeFile(board.work.file("REPORT.TXT"), "yesterday's report\r\n");
  ProgramRun run = runQuipletsIn(board.work.path(), board.args(history));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "\a\nUnable to lock \"" + history + ".lock\": " + reason + "\n");
  EXPECT_EQ(readFile(board.work.file(history)), historyBefore);
  EXPECT_EQ(readFile(board.work.file("REPORT.TXT")), "yesterday's report\r\n");
}
}  // namespace

TEST(UserFiles, AHistoryLockThatIsALinkOrADirectoryEndsTheRun) {
  {
    ListBoard board;
    writeFile(board.work.file("elsewhere"), "not a lock");
    fs::create_symlink("elsewhere", board.work.file("hist.sav.lock"));
    expectLockRefused(board, "hist.sav", "Too many levels of symbolic links");
    EXPECT_EQ(readFile(board.work.file("elsewhere")), "not a lock");
  }
  ListBoard board;
  fs::create_directory(board.work.file("hist.sav.lock"));
  expectLockRefused(board, "hist.sav", "Is a directory");
  EXPECT_TRUE(fs::is_directory(board.work.file("hist.sav.lock")));
}

TEST(UserFiles, AHistoryLockThatCannotBeWrittenEndsTheRun) {
  ListBoard board;
  ReadOnlyFile lock(board.work.file("hist.sav.lock"));
  if (lock.error == 0) GTEST_SKIP() << "no file can be made read-only for this user here";
  expectLockRefused(board, "hist.sav", std::strerror(lock.error));
}

TEST(UserFiles, AHistoryLockWithoutRoomForItEndsTheRun) {
  ListBoard board;
  // Room for the root directory, the history and its staged new file: none for the lock.
  SmallDisk disk(board.work.file("disk"), 64, 3);
  if (!disk.mounted()) GTEST_SKIP() << "no permission to mount a small file system here";
  writeFile(board.work.file("disk/hist.sav"), dosText({"1/5/94"}));
  expectLockRefused(board, "disk/hist.sav", "No space left on device");
}
