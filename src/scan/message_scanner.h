#pragma once
// The scan of the message files: every file read once in 10240-byte chunks,
// each message header found by its active flag, counted in its conference's
// row, and its mark handed to the mark recognition.

#include <cstddef>
#include <cstdint>

#include "model/conference_table.h"
#include "model/input.h"
#include "model/options.h"
#include "model/plan.h"
#include "model/report_period.h"
#include "platform/byte_stream.h"
#include "scan/block_walk.h"
#include "scan/chunk_scan.h"
#include "scan/scan_status.h"
#include "store/quiplet_store.h"

/// What the scan leaves for the later phases.
struct ScanState {
  std::int64_t lastInputTime = 0;  // time stamp of the message file last opened (for the history file)
  bool walked = false;             // the files were walked by their block counts
  WalkFigures walk;                // what the walk met, for its closing line
  ProgramTally programs;           // the program census, by the rows' places during the scan
};

/// Thrown by scanMessageFiles when the quiplet store cannot get memory, after
/// the progress marks owed are written and the message file is closed; the
/// driver then aborts the run.
struct ScanOutOfMemory {
  std::size_t messageEntry;  // the entry of messageFiles being scanned
};

/// The test of the default run's mended empty report. True when the input is
/// a QWK message file (not a list) of which the scan by chunks counted no
/// message into `scanned` and found no header at all (no chunk holds 0xE1
/// behind three spaces), and whose walk by its block counts meets at least
/// one message and no more damaged places than messages: a file the DOS scan
/// cannot read but a walk can. A file the DOS scan found a header in keeps
/// its result.
/// With a stream, the file is the stream's bytes (read from its first byte
/// again).
bool walkReadsWhatTheScanCannot(const Input& input, const ConferenceTable& scanned, ByteStream* stream = nullptr);

/// Scans every entry of the input's messageFiles in order: by chunks, or
/// walked by their block counts (walksBlocks), with the program census when
/// it is asked for; `status` hears of each file, the progress marks and the
/// end of a walk. A regular file is scanned on every processor
/// (parallel_scan.h) where the result is sure to be the one-thread scan's. A
/// file that cannot be opened is reported and skipped in list mode and ends
/// the run otherwise; a file that shrinks or grows while it is scanned ends
/// the run with ""NAME" changed during the scan". Every row's scanRow is set
/// to its place first. With a stream, the input's one message file is the
/// stream's bytes (a packet's member read in place), scanned or walked in
/// one thread from its first byte.
void scanMessageFiles(const Options& options, const Plan& plan, const Input& input, const ReportDates& dates,
                      ConferenceTable& table, QuipletStore& store, ScanState& scan, ScanStatus& status,
                      ByteStream* stream = nullptr);
