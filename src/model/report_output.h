#pragma once
// The files the run writes its reports into, and the forms a report file takes.

#include <array>

#include "model/export_formats.h"
#include "platform/files.h"

/// The files the run writes: the report file, its ANSI twin, the export
/// files asked for (by kExportFormats) and the history. Each is staged beside
/// its target from the start of the run, so that a name that cannot be
/// written is refused before the work. The reports and the export files are
/// put in their places together when the run has succeeded, the history as
/// soon as it is written; a run that fails or is broken off before leaves
/// each old file as it was, or none.
struct ReportOutput {
  StagedFile report;          // the report file
  StagedFile twin;            // the ANSI twin under a name of its own
  bool twinIsReport = false;  // the twin under the report's own name (REPORTSG.TXT): one file, as on DOS
  TextOutputFile reportFile;  // the report file while a report draws into it
  std::array<StagedFile, kExportFormatCount> exportFiles;
  StagedFile history;

  /// The staged file the twin's drawings go to.
  StagedFile& twinFile() { return twinIsReport ? report : twin; }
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

/// How the screen shows a text from outside (a BBS name, a conference name, a quiplet).
enum class ScreenTexts {
  AsBytes,       // each byte as its code page 437 glyph, as the DOS screen showed it
  Utf8AsGlyphs,  // a text that is UTF-8 in code page 437 glyphs, a character to a column
};

/// How a report file of the character set stores a line feed: as CR LF in
/// code page 437, as it is in UTF-8.
inline TextOutputFile::LineEnds reportLineEnds(ReportCharset charset) {
  return charset == ReportCharset::Utf8 ? TextOutputFile::LineEnds::Lf : TextOutputFile::LineEnds::CrLf;
}
