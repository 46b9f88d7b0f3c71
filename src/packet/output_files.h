#pragma once
// The report file, and the name of its ANSI twin.

#include <string>
#include <string_view>

#include "model/plan.h"
#include "model/report_output.h"

/// When reports go to a file: asks about an existing one (unless the plan
/// replaces it), then about an existing ANSI twin when the run will write one
/// under another name, then creates or empties it as reportFile. A refused
/// question ends the run with status 1; a file that cannot be created ends it
/// with "Unable to create" and the system's text.
void openOutputFile(const Plan& plan, ReportOutput& output);

/// The twin of a report name: the first 7 characters of the base name and a
/// "G", with the same drive, directory and extension (REPORT.TXT -> REPORTG.TXT).
std::string ansiTwinNameFor(std::string_view outputName);
