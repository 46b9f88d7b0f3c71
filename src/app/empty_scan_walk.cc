#include "app/empty_scan_walk.h"

#include <cstddef>
#include <string_view>
#include <utility>

#include "console/console.h"
#include "packet/control_file.h"
#include "platform/files.h"
#include "scan/block_walk.h"
#include "scan/message_scanner.h"

namespace {

// The walk goes by quietly: the scan before it has shown its progress marks.
class QuietScanStatus : public ScanStatus {
 public:
  void fileStarted(std::string_view) override {}
  void progressMarks(std::size_t) override {}
  void walkEnded(const WalkFigures&) override {}
};

}  // namespace

void countByTheWalkInstead(const Options& options, const Plan& plan, Input& input, RunState& run, InputScan& scanned) {
  DosTextReader controlFile;
  openControlFile(input, controlFile);
  readWholeControlFile(controlFile, options, input);

  Plan walking = plan;
  walking.walksBlocks = true;
  scanned = InputScan();
  scanned.table = std::move(input.conferences);
  QuietScanStatus quiet;
  scanMessageFiles(options, walking, input, run.dates, scanned.table, run.quiplets, scanned.scan, quiet);

  console().print("\r\n%s\r\n%s", kCountedByTheWalk, walkClosingLine(scanned.scan.walk).c_str());
}
