#pragma once
// The scan's progress marks, one per 10240-byte chunk. They are owed as the
// chunks go and handed to the scan's status sixteen at a time, before each
// read and before the out-of-memory abort, so the console shows what one
// write per chunk would have shown, at a fraction of the cost. (A break,
// which the console handles before it writes, may find up to fifteen marks
// still owed.)

#include <cstddef>

#include "scan/scan_status.h"

/// The marks of one message file.
class ProgressMarks {
 public:
  static constexpr std::size_t kBatch = 16;
  explicit ProgressMarks(ScanStatus& status) : status_(status) {}

  /// One more chunk passed.
  void owe() {
    if (++owed_ >= kBatch) write();
  }
  /// `count` more chunks passed.
  void owe(std::size_t count) {
    owed_ += count;
    if (owed_ >= kBatch) write();
  }
  /// Hands the marks owed to the status.
  void write() {
    if (owed_ == 0) return;
    std::size_t count = owed_;
    owed_ = 0;
    status_.progressMarks(count);
  }

 private:
  ScanStatus& status_;
  std::size_t owed_ = 0;
};
