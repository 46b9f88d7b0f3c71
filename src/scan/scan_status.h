#pragma once
// What the scan tells whoever watches it, as it goes: the message file it
// searches, its progress marks (one per 10240-byte chunk passed and one for
// the end of each file, handed on in batches: progress_marks.h) and, after a
// walk by block counts, what the walk met. The scan knows nothing of the
// screen: the driver gives it one that writes to the console.

#include <cstddef>
#include <string_view>

struct WalkFigures;

/// The watcher of a scan.
class ScanStatus {
 public:
  virtual ~ScanStatus() = default;

  /// The search of the message file `path` begins.
  virtual void fileStarted(std::string_view path) = 0;
  /// `count` more progress marks.
  virtual void progressMarks(std::size_t count) = 0;
  /// The files were walked by their block counts; `figures` is what the walk met.
  virtual void walkEnded(const WalkFigures& figures) = 0;
};

/// A watcher that tells nobody: a scan that goes by quietly.
class QuietScanStatus : public ScanStatus {
 public:
  void fileStarted(std::string_view) override {}
  void progressMarks(std::size_t) override {}
  void walkEnded(const WalkFigures&) override {}
};
