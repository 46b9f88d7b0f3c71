// The terminal put back when a fatal signal ends the program in the middle of
// drawing or of a key read. Each case runs in a child process that the signal kills.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <thread>

#include "console/screen.h"
#include "console/terminal_keys.h"
#include "console/terminal_renderer.h"

namespace {

// Reads until the end of the pipe, which comes only when every write end is closed. The parent
// must therefore close its own copy first, and the child's closes when it dies.
std::string readAll(int fd) {
  std::string out;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(n));
  return out;
}

TEST(TerminalExit, FatalSignalWhileDrawingRestoresTheModesAndStillKills) {
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipeEnds[0]);
    auto* renderer = new TerminalRenderer(pipeEnds[1]);  // never finished: the signal ends the run
    Screen screen;
    screen.clear();
    screen.write("drawing\r\n");
    screen.gotoXY(7, 12);
    renderer->update(screen);
    std::raise(SIGTERM);
    ::_exit(0);
  }
  ::close(pipeEnds[1]);
  // Reading before waiting keeps the pipe drained, so the child cannot block on a full one.
  std::string bytes = readAll(pipeEnds[0]);
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_NE(bytes.find("\x1b[?7l"), std::string::npos);
  // These must be the last bytes sent. Resetting the scroll region homes the cursor, so the
  // position has to follow it; gotoXY(7, 12) appears as row 12, column 7.
  const std::string restore = "\x1b[0m\x1b[r\x1b[?7h\x1b[12;7H\x1b[?25h";
  ASSERT_GE(bytes.size(), restore.size());
  EXPECT_EQ(bytes.substr(bytes.size() - restore.size()), restore);
}

TEST(TerminalExit, FatalSignalDuringAKeyReadPutsTheTerminalModesBack) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  int slave = ::open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  struct termios before {};
  // Taken before the fork, so these are the modes from before the child's read. Both processes
  // share the one terminal, which lets the parent watch the child change it.
  tcgetattr(slave, &before);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TerminalKeys keys(slave);
    keys.readKey();  // waits: no key comes
    ::_exit(0);
  }
  struct termios during {};
  // Echo going off shows that the child is inside readKey with the modes changed. A signal sent
  // earlier would find nothing to put back.
  do {
    std::this_thread::yield();
    tcgetattr(slave, &during);
  } while (during.c_lflag & ECHO);
  ::kill(child, SIGHUP);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGHUP);
  struct termios after {};
  tcgetattr(slave, &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);
  ::close(slave);
  ::close(master);
}

}  // namespace

namespace {

TEST(TerminalExit, StopGivesTheTerminalBackAndTheNextChangeTakesItAgain) {
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A group of its own under this process is not orphaned, so the stop is not discarded.
    ::setpgid(0, 0);
    ::close(pipeEnds[0]);
    TerminalRenderer renderer(pipeEnds[1]);
    Screen screen;
    screen.clear();
    screen.write("before the stop");
    renderer.update(screen);
    // The child stops here and goes on with the next line once SIGCONT arrives.
    std::raise(SIGTSTP);
    screen.write("!");
    renderer.finish(screen);
    ::_exit(0);
  }
  ::close(pipeEnds[1]);
  // Without WUNTRACED the wait would return only when the child ends, and a stopped child never
  // would.
  int status = 0;
  ::waitpid(child, &status, WUNTRACED);
  ASSERT_TRUE(WIFSTOPPED(status));
  ::kill(child, SIGCONT);
  std::string bytes = readAll(pipeEnds[0]);
  ::close(pipeEnds[0]);
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  // The first match belongs to the stop, since finish runs only after the child continues.
  std::size_t given = bytes.find("\x1b[r\x1b[?7h");
  ASSERT_NE(given, std::string::npos) << "the terminal was not given back before the stop";
  std::string after = bytes.substr(given);
  EXPECT_NE(after.find("\x1b[?7l"), std::string::npos) << "autowrap was not turned off again";
  // Only "!" was new, so finding the whole text unbroken shows that the row was sent again.
  EXPECT_NE(after.find("before the stop!"), std::string::npos) << "the screen was not drawn again";
}

}  // namespace
