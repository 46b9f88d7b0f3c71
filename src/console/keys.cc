/*
 * Reads keys from a descriptor or a prepared queue, answering kNoKey at the end.
 */
#include "console/keys.h"

#include <unistd.h>

#include <cerrno>

#include "platform/break_signal.h"

int StreamKeys::readKey() {
  if (ended_) return kNoKey;
  for (;;) {
    checkBreak();
    unsigned char byte = 0;
    ssize_t n = ::read(fd_, &byte, 1);
    if (n == 1) return byte;
    // An interrupted read goes round again, through checkBreak first.
    if (n < 0 && errno == EINTR) continue;
    ended_ = true;
    return kNoKey;
  }
}

int ScriptedKeys::readKey() {
  ++reads_;
  checkBreak();
  if (keys_.empty()) return kNoKey;
  int key = keys_.front();
  keys_.pop_front();
  return key;
}
