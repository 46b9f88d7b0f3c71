#pragma once
// Keys from a terminal: one key read without echo in non-canonical mode with
// the signals kept on (Ctrl-C stays the break). The terminal's modes are put
// back right after each read and on every way out; a read interrupted by the
// break returns to checkBreak, which runs the driver's break handler.

#include <termios.h>

#include "console/keys.h"

/// One byte at a time from a terminal, without echo.
class TerminalKeys : public KeySource {
 public:
  explicit TerminalKeys(int fd);
  int readKey() override;

 private:
  /// Waits for a byte with SIGINT held off until the wait itself, so a break
  /// that comes just before the read is not lost. -1 with errno on failure.
  int waitAndRead(unsigned char& byte);

  int fd_;
  bool ended_ = false;
};
