#include "console/terminal_keys.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <thread>

#include "platform/break_signal.h"

namespace {

// A pseudo-terminal: the keys side (slave) for TerminalKeys, the other side to type on.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    slave_ = ::open(ptsname(master_), O_RDWR | O_NOCTTY);
  }
  ~PseudoTerminal() {
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  bool ok() const { return master_ >= 0 && slave_ >= 0; }
  int keysSide() const { return slave_; }
  void type(std::string_view bytes) {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  /// What the terminal echoed, without waiting.
  std::string echoed() {
    std::string out;
    struct pollfd p {
      master_, POLLIN, 0
    };
    char buffer[256];
    while (::poll(&p, 1, 0) == 1 && (p.revents & POLLIN)) {
      ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
  }
  struct termios modes() const {
    struct termios t {};
    tcgetattr(slave_, &t);
    return t;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

bool sameModes(const struct termios& a, const struct termios& b) {
  return a.c_lflag == b.c_lflag && a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cc[VMIN] == b.c_cc[VMIN] &&
         a.c_cc[VTIME] == b.c_cc[VTIME];
}

struct BreakSeen {};
void throwBreak() { throw BreakSeen{}; }

TEST(TerminalKeys, ReadsOneKeyWithoutEchoAndWithoutWaitingForEnter) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  struct termios before = pty.modes();
  ASSERT_TRUE(before.c_lflag & ICANON);
  ASSERT_TRUE(before.c_lflag & ECHO);
  TerminalKeys keys(pty.keysSide());
  // The key is typed once the read has switched echo off, as a user types at a pause.
  std::thread typist([&pty] {
    while (pty.modes().c_lflag & ECHO) std::this_thread::yield();
    pty.type("y");  // no line end: a canonical read would wait for one
  });
  EXPECT_EQ(keys.readKey(), 'y');
  typist.join();
  EXPECT_EQ(pty.echoed(), "");
  pty.type("\xE9");  // typed ahead
  EXPECT_EQ(keys.readKey(), 0xE9);
  EXPECT_TRUE(sameModes(pty.modes(), before)) << "the modes were not put back after the read";
}

TEST(TerminalKeys, PendingBreakRunsTheHandlerWithTheModesAlreadyBack) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  struct termios before = pty.modes();
  TerminalKeys keys(pty.keysSide());
  setBreakHandler(throwBreak);
  raiseBreakForTest();
  EXPECT_THROW(keys.readKey(), BreakSeen);
  setBreakHandler(nullptr);
  EXPECT_TRUE(sameModes(pty.modes(), before));
  pty.type("k");
  EXPECT_EQ(keys.readKey(), 'k');
}

TEST(TerminalKeys, HangupIsTheEndOfInput) {
  auto pty = std::make_unique<PseudoTerminal>();
  ASSERT_TRUE(pty->ok());
  int keysSide = ::dup(pty->keysSide());
  TerminalKeys keys(keysSide);
  pty.reset();  // the other side closes: reads return 0 or fail
  EXPECT_EQ(keys.readKey(), kNoKey);
  EXPECT_EQ(keys.readKey(), kNoKey);
  ::close(keysSide);
}

}  // namespace
