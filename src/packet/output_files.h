#pragma once
// The report file and the name of its ANSI twin.

#include "app/run_settings.h"
#include "platform/files.h"

/// The open report file and the ANSI twin's name.
struct ReportOutput {
  TextOutputFile reportFile;
  PathText ansiTwinFileName;
};

/// When reports go to a file: asks about an existing one, then creates it.
void openOutputFile(const RunSettings& settings, ReportOutput& output);

/// When asciiAndAnsi is on and reports go to a file: forms ansiTwinFileName.
void makeAnsiTwinName(const RunSettings& settings, ReportOutput& output);
