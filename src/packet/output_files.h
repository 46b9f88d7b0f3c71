#pragma once
// The report file and its ANSI twin: the questions about them, their staging
// at the start of the run, the twin's name, and the run's files put in place
// at its end.

#include <string>
#include <string_view>

#include "model/plan.h"
#include "model/report_output.h"

/// When reports go to a file: asks about an existing one (unless the plan
/// replaces it), then about an existing ANSI twin when the run will write one
/// under another name, then stages the report file (and the twin) beside its
/// name and opens reportFile on it, afresh. The old files stay as they are
/// until putOutputsInPlace. A refused question ends the run with status 1; a
/// file that cannot be staged ends it with "Unable to create" and the
/// system's text.
void openOutputFile(const Plan& plan, ReportOutput& output);

/// At the end of a run that succeeded: the report file, its twin and the
/// export files, each written out and put in its place. A failure ends the
/// run with "Unable to write" and the system's text.
void putOutputsInPlace(ReportOutput& output);

/// The twin of a report name: the first 7 characters of the base name and a
/// "G", with the same drive, directory and extension (REPORT.TXT -> REPORTG.TXT).
std::string ansiTwinNameFor(std::string_view outputName);
