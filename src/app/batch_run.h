#pragma once
// A batch run (--batch): many packets and message files counted into one set
// of reports. Each input is read as a one-input run of it would read it
// (its own control file, /i, /q and /d, the default run's mended empty
// report), packets in place (packet_in_place.h), nothing written beside
// them; the inputs are read side by side on the processors and their counts
// added in the order named, so the reports are those of one processor. An
// input that cannot be read is told on standard error and in the Packets
// report, the others are counted, and the run ends with status 1 once the
// reports are written.

#include "app/run_state.h"
#include "model/plan.h"

/// Reads the run's inputs (setup named them) and writes its reports and
/// files; returns the exit status: 1 when some input could not be read.
int runBatch(const Plan& plan, RunState& run);
