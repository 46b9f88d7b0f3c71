#pragma once
// The report file of the run and the name of its ANSI twin.

#include "model/run_settings.h"
#include "platform/files.h"

/// The open report file (from its creation to the end of the reports), the
/// ANSI twin's name (empty unless plain and ANSI reports are both written),
/// and the JSON, CSV and HTML files when asked for: each written beside its
/// target from the start of the run and put in its place at the end.
struct ReportOutput {
  TextOutputFile reportFile;
  PathText ansiTwinFileName;
  TextOutputFile jsonFile;
  TextOutputFile csvFile;
  TextOutputFile htmlFile;
};

/// How the report file and its twin store a line feed: as CR LF, or as it is
/// in UTF-8 reports.
inline TextOutputFile::LineEnds reportLineEnds(const RunSettings& settings) {
  return settings.utf8Reports ? TextOutputFile::LineEnds::Lf : TextOutputFile::LineEnds::CrLf;
}
