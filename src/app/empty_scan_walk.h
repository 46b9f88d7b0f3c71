#pragma once
// The default run's mended empty report. A packet of today writes the block
// counts of its headers right-aligned, so the DOS scan finds no header in it
// at all and would report 0 messages with status 0: a failure reported as
// success. Where the scan found no header and a walk by the block counts can
// read the file (message_scanner.h says when), the file is counted by the
// walk instead, as --blocks counts it, and the console says so.

#include "app/run_state.h"
#include "model/input.h"
#include "model/options.h"
#include "model/plan.h"

/// The console's line of a file counted by the walk in a default run.
inline constexpr const char* kCountedByTheWalk =
    "No header found by the DOS scan: the messages were counted by their block counts (--blocks)";

/// Reads the input's control file again as the walk modes read it, walks its
/// message file (or the stream, a packet's member read in place) by its
/// block counts into `scanned` (its rows, counts, texts and the walk's
/// figures, as --blocks would) and `store`, and writes nothing. Short of
/// memory it throws ScanOutOfMemory.
void walkInstead(const Options& options, const Plan& plan, Input& input, const ReportDates& dates, QuipletStore& store,
                 InputScan& scanned, ByteStream* stream = nullptr);

/// walkInstead into the run's store, then the console's line and the walk's
/// closing line.
void countByTheWalkInstead(const Options& options, const Plan& plan, Input& input, RunState& run, InputScan& scanned);
