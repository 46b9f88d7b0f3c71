#pragma once
// The scan's status on the console: the "Searching" line of each file (on
// the screen only, not when the reports go to a file), the progress marks
// as dots, and the walk's closing line.

#include <cstddef>
#include <string_view>

#include "console/console.h"
#include "scan/scan_status.h"

/// The console's view of a scan.
class ConsoleScanStatus : public ScanStatus {
 public:
  /// `toScreen`: the reports are shown on the screen (no output file);
  /// `colour`: the screen is in colour.
  ConsoleScanStatus(Console& screen, bool toScreen, bool colour)
      : screen_(screen), toScreen_(toScreen), colour_(colour) {}

  void fileStarted(std::string_view path) override;
  void progressMarks(std::size_t count) override;
  void walkEnded(const WalkFigures& figures) override;

 private:
  Console& screen_;
  bool toScreen_;
  bool colour_;
};
