#pragma once
// The abort when the quiplet store cannot get memory.

#include <cstddef>

#include "model/input.h"
#include "model/options.h"
#include "model/report_output.h"

/// For a packet deletes what was unpacked (the message file, which the scan
/// has closed, and the control file as the clean-up would); drops the report
/// file being written, so that an old one stays as it was; writes the abort
/// message; pauses for a key for .dat and .msg input; normal video; the run
/// ends with status 1.
[[noreturn]] void abortForLackOfMemory(const Options& options, Input& input, ReportOutput& output);
