#pragma once
// The JSON document, the CSV table and the web page of a run. Each file asked
// for is staged before the scan beside its target (so a name that cannot be
// written is reported before the work), written after the reports and put in
// place with them when the run has succeeded; a run that fails or is broken
// off leaves the old file, or none, and no half-written one.

#include "model/plan.h"
#include "model/report_output.h"
#include "reports/run_record.h"

/// Stages the file of each format the plan names; one that cannot be made
/// ends the run with "Unable to create" and the system's text.
void openExportFiles(const Plan& plan, ReportOutput& output);

/// Writes every staged export file out, for putOutputsInPlace. A write error
/// ends the run with "Unable to write" and the system's text, and no file is
/// put in place.
void writeExportFiles(const RunRecord& run, ReportOutput& output);
