#pragma once
// The files the run writes its reports into, and the forms a report file takes.

#include <array>

#include "model/export_formats.h"
#include "platform/files.h"

/// The open report file (from its creation to the end of the reports), and
/// the export files asked for (by kExportFormats): each written beside its
/// target from the start of the run and put in its place at the end.
struct ReportOutput {
  TextOutputFile reportFile;
  std::array<TextOutputFile, kExportFormatCount> exportFiles;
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
