/*
 * Turns each scan callback into console output straight away, changing no state of its own between
 * calls.
 */
#include "app/console_scan_status.h"

#include <string>

#include "scan/block_walk.h"

void ConsoleScanStatus::fileStarted(std::string_view path) {
  if (colour_ && toScreen_) screen_.setTextAttribute(attr::kLightRedOnBlue);
  if (toScreen_) screen_.print("\r\nSearching \"%s\" for Quiplets", std::string(path).c_str());
}

void ConsoleScanStatus::progressMarks(std::size_t count) {
  static constexpr char kDots[] = "................................................................";
  while (count > 0) {
    // A count beyond the length of kDots takes several writes; the 1 taken off keeps its
    // terminating zero out of the output.
    std::size_t n = count < sizeof kDots - 1 ? count : sizeof kDots - 1;
    screen_.write(std::string_view(kDots, n));
    count -= n;
  }
}

void ConsoleScanStatus::walkEnded(const WalkFigures& figures) {
  screen_.print("\r\n%s", walkClosingLine(figures).c_str());
}
