#pragma once
// The run as one JSON document (format "quiplets-run", version 1): the
// program, the BBS and the period, per conference the counts after the
// history merge and this run's, the totals, the quiplet summary and the
// distinct quiplets.

#include "platform/files.h"
#include "reports/run_record.h"

/// The version of the document's layout; raised whenever a field changes
/// its meaning or goes away (new fields may come without it).
inline constexpr int kJsonFormatVersion = 1;

/// Writes the document into `file` (opened with its line feeds kept).
void writeJsonReport(const RunRecord& run, TextOutputFile& file);
