/*
 * Reads single keys by changing the terminal's modes just for the length of each wait. readKey
 * runs a pending break, saves the modes and enters key mode, waits, and puts the modes back before
 * it looks at the result. The saved modes are file-level state shared with the restore action that
 * the constructor registers.
 */
#include "console/terminal_keys.h"

#include <sys/select.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "console/terminal_exit.h"
#include "platform/break_signal.h"

namespace {
// The modes found before a read, kept where a signal handler may read them.
struct termios savedModes;
int savedFd = -1;
volatile std::sig_atomic_t modesChanged = 0;

// Async-signal-safe.
void restoreTerminalModes() {
  if (!modesChanged) return;
  tcsetattr(savedFd, TCSANOW, &savedModes);
  modesChanged = 0;
}

// Non-canonical, no echo, one byte at a time; ISIG stays on.
bool enterKeyMode(int fd) {
  struct termios modes;
  if (tcgetattr(fd, &modes) != 0) return false;
  savedModes = modes;
  savedFd = fd;
  modes.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ECHONL));
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  // Raised before the modes change, so a signal landing in between still restores; savedModes and
  // savedFd must be filled by then.
  modesChanged = 1;
  if (tcsetattr(fd, TCSANOW, &modes) != 0) {
    modesChanged = 0;
    return false;
  }
  return true;
}
}  // namespace

TerminalKeys::TerminalKeys(int fd) : fd_(fd) { registerTerminalRestore(restoreTerminalModes); }

int TerminalKeys::waitAndRead(unsigned char& byte) {
  sigset_t interrupt, previous;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  sigprocmask(SIG_BLOCK, &interrupt, &previous);
  if (breakPending()) {
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    errno = EINTR;
    return -1;
  }
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(fd_, &readable);
  // pselect swaps in the previous mask atomically, so a SIGINT held since the block interrupts the
  // wait.
  int ready = pselect(fd_ + 1, &readable, nullptr, nullptr, nullptr, &previous);
  int waitError = errno;
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  if (ready < 0) {
    errno = waitError;
    return -1;
  }
  return static_cast<int>(::read(fd_, &byte, 1));
}

int TerminalKeys::readKey() {
  if (ended_) return kNoKey;
  for (;;) {
    checkBreak();
    bool keyMode = enterKeyMode(fd_);
    unsigned char byte = 0;
    int n = waitAndRead(byte);
    // Copied because restoring the modes may overwrite errno.
    int readError = errno;
    if (keyMode) restoreTerminalModes();
    if (n == 1) return byte;
    if (n < 0 && readError == EINTR) continue;  // the break, if it was one, runs at the top
    ended_ = true;
    return kNoKey;
  }
}
