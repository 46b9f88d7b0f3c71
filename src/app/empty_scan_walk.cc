/*
 * Recounts an input by its block counts once the DOS scan has come up empty, putting the walk's
 * results in place of the scan's.
 */
#include "app/empty_scan_walk.h"

#include <cstddef>
#include <string_view>
#include <utility>

#include "console/console.h"
#include "packet/control_file.h"
#include "platform/files.h"
#include "scan/block_walk.h"
#include "scan/message_scanner.h"

void walkInstead(const Options& options, const Plan& plan, Input& input, const ReportDates& dates, QuipletStore& store,
                 InputScan& scanned, ByteStream* stream) {
  // The scan's caller moved input.conferences into its table, so the control file is read again to
  // fill it.
  DosTextReader controlFile;
  openControlFile(input, controlFile);
  readWholeControlFile(controlFile, options, input);

  Plan walking = plan;
  walking.walksBlocks = true;
  scanned = InputScan();
  scanned.table = std::move(input.conferences);
  // The walk goes by quietly: the scan before it has shown its progress marks.
  QuietScanStatus quiet;
  scanMessageFiles(options, walking, input, dates, scanned.table, store, scanned.scan, quiet, stream);
}

void countByTheWalkInstead(const Options& options, const Plan& plan, Input& input, RunState& run, InputScan& scanned) {
  walkInstead(options, plan, input, run.dates, run.quiplets, scanned);
  // walkInstead runs with a quiet status, so the closing line is printed here.
  console().print("\r\n%s\r\n%s", kCountedByTheWalk, walkClosingLine(scanned.scan.walk).c_str());
}
