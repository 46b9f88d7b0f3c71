#pragma once
// The report file of the run and the name of its ANSI twin.

#include "model/run_settings.h"
#include "platform/files.h"

/// The open report file (from its creation to the end of the reports) and the
/// ANSI twin's name (empty unless plain and ANSI reports are both written).
struct ReportOutput {
  TextOutputFile reportFile;
  PathText ansiTwinFileName;
};

/// How the report file and its twin store a line feed: as CR LF, or as it is
/// in UTF-8 reports.
inline TextOutputFile::LineEnds reportLineEnds(const RunSettings& settings) {
  return settings.utf8Reports ? TextOutputFile::LineEnds::Lf : TextOutputFile::LineEnds::CrLf;
}
