#pragma once
// The report file of the run, the name of its ANSI twin, and the forms a
// report file takes.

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

/// The character set of a report file.
enum class ReportCharset {
  Cp437,  // the bytes as drawn, as DOS callers' terminals show them
  Utf8,   // each byte as its glyph in UTF-8, the ANSI sequences as they are
};

/// The form of a report file: with the program's ANSI colour sequences or
/// without them, in its character set.
struct ReportForm {
  bool ansi = false;
  ReportCharset charset = ReportCharset::Cp437;
};

/// How a report file of the character set stores a line feed: as CR LF in
/// code page 437, as it is in UTF-8.
inline TextOutputFile::LineEnds reportLineEnds(ReportCharset charset) {
  return charset == ReportCharset::Utf8 ? TextOutputFile::LineEnds::Lf : TextOutputFile::LineEnds::CrLf;
}

/// The character set the settings ask of the report file and its twin.
inline ReportCharset reportCharsetOf(const RunSettings& settings) {
  return settings.utf8Reports ? ReportCharset::Utf8 : ReportCharset::Cp437;
}

/// How the report file and its twin store a line feed.
inline TextOutputFile::LineEnds reportLineEnds(const RunSettings& settings) {
  return reportLineEnds(reportCharsetOf(settings));
}
