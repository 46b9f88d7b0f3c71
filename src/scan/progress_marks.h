#pragma once
// The scan's progress marks, one per 10240-byte chunk. They are owed as the
// chunks go and written sixteen at a time, before each read and before the
// out-of-memory abort, so the console shows what one write per chunk would
// have shown, at a fraction of the cost. (A break, which the console handles
// before it writes, may find up to fifteen marks still owed.)

#include <cstddef>
#include <string_view>

#include "console/console.h"

/// The marks of one message file.
class ProgressMarks {
 public:
  static constexpr std::size_t kBatch = 16;
  explicit ProgressMarks(Console& screen) : screen_(screen) {}

  /// One more chunk passed.
  void owe() {
    if (++owed_ >= kBatch) write();
  }
  /// `count` more chunks passed.
  void owe(std::size_t count) {
    owed_ += count;
    if (owed_ >= kBatch) write();
  }
  /// Writes the marks owed.
  void write() {
    static constexpr char kDots[] = "................................................................";
    while (owed_ > 0) {
      std::size_t n = owed_ < sizeof kDots - 1 ? owed_ : sizeof kDots - 1;
      screen_.write(std::string_view(kDots, n));
      owed_ -= n;
    }
  }

 private:
  Console& screen_;
  std::size_t owed_ = 0;
};
