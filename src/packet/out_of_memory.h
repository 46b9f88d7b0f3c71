#pragma once
// The abort when the quiplet store cannot get memory.

#include <cstddef>

#include "model/input.h"
#include "model/options.h"
#include "model/report_output.h"

/// For a packet deletes the unpacked message file (entry `messageEntry`, which
/// the scan has closed) and the unpacked control file; drops the report file
/// being written, so that an old one stays as it was; writes the abort message; pauses for a key for .dat and .msg
/// input; normal video; the run ends with status 1.
[[noreturn]] void abortForLackOfMemory(const Options& options, const Input& input, std::size_t messageEntry,
                                       ReportOutput& output);
