#pragma once
// The JSON document, the CSV table and the web page of a run. Each file asked
// for is created before the scan as a temporary file beside its target (so a
// name that cannot be written is reported before the work), written after the
// reports and put in place by a rename; a run that fails or is broken off
// leaves the old file, or none, and no half-written one.

#include "model/plan.h"
#include "model/report_output.h"
#include "reports/run_record.h"

/// Creates the temporary file of each output the plan names; one that
/// cannot be created ends the run with "Unable to create" and the system's text.
void openExportFiles(const Plan& plan, ReportOutput& output);

/// Writes every open export file, then puts each in its place. A write error
/// ends the run with "Unable to write" and the system's text, and the
/// temporary files are removed.
void writeExportFiles(const RunRecord& run, ReportOutput& output);
