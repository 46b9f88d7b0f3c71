#pragma once
// Key reads without echo. At the end of standard input there is no key:
// readKey answers kNoKey, which a pause takes as any key and a question as no.

#include <deque>

constexpr int kNoKey = -1;

/// Where keys come from.
class KeySource {
 public:
  virtual ~KeySource() = default;
  /// One key's character code (0-255), or kNoKey at the end of input.
  virtual int readKey() = 0;
};

/// One byte at a time from a file descriptor that is not a terminal.
class StreamKeys : public KeySource {
 public:
  explicit StreamKeys(int fd) : fd_(fd) {}
  int readKey() override;

 private:
  int fd_;
  bool ended_ = false;
};

/// Keys given in advance (tests); kNoKey once they are used up.
class ScriptedKeys : public KeySource {
 public:
  explicit ScriptedKeys(std::deque<int> keys = {}) : keys_(std::move(keys)) {}
  int readKey() override;
  void push(int key) { keys_.push_back(key); }
  int readCount() const { return reads_; }

 private:
  std::deque<int> keys_;
  int reads_ = 0;
};
