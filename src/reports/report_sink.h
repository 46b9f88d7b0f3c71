#pragma once
// Where a usage report is drawn: the report file (plain or with ANSI colour
// sequences, in code page 437 or in UTF-8) or the console (plain or in
// colour). A report is written once against this sink, so the file form and
// the screen form share their layout; the few places where the two differ ask
// onScreen(). The program's own text, the program's own ANSI sequences and
// texts from outside (the packet, its control file, a list) each have their
// own way in, so that each file writes them as its character set asks.

#include <string>
#include <string_view>

#include "model/run_settings.h"
#include "platform/files.h"

/// ANSI sequences of the report files.
namespace ansi {
inline constexpr std::string_view kBrightOnBlue = "\x1b[1;44m";
inline constexpr std::string_view kClearScreen = "\x1b[2J";
inline constexpr std::string_view kRed = "\x1b[31m";
inline constexpr std::string_view kGreen = "\x1b[32m";
inline constexpr std::string_view kYellow = "\x1b[33m";
inline constexpr std::string_view kMagenta = "\x1b[35m";
inline constexpr std::string_view kCyan = "\x1b[36m";
inline constexpr std::string_view kWhite = "\x1b[37m";
inline constexpr std::string_view kReset = "\x1b[0m";
}  // namespace ansi

/// The character set of a report file.
enum class ReportCharset {
  Cp437,  // the bytes as drawn, as DOS callers' terminals show them
  Utf8,   // each byte as its glyph in UTF-8, the ANSI sequences as they are
};

/// The character set the settings ask of the report file and its twin.
inline ReportCharset reportCharsetOf(const RunSettings& settings) {
  return settings.utf8Reports ? ReportCharset::Utf8 : ReportCharset::Cp437;
}

/// The report file or the console, as one drawing target.
class ReportSink {
 public:
  /// Draws into `file`; ANSI sequences only when `ansiOutput`. A UTF-8 file
  /// is opened with its line feeds kept.
  static ReportSink toFile(TextOutputFile& file, bool ansiOutput, ReportCharset charset = ReportCharset::Cp437) {
    return ReportSink(&file, ansiOutput, false, charset);
  }
  /// Draws on the console; colours only when `screenColor`.
  static ReportSink toScreen(bool screenColor) { return ReportSink(nullptr, false, screenColor, ReportCharset::Cp437); }

  bool onScreen() const { return file_ == nullptr; }
  bool inColour() const { return colour_; }

  /// The program's own text, in code page 437.
  void write(std::string_view text);
  /// Text that comes from outside the program (the packet, the control file,
  /// a list, the configuration, the history), left-aligned with `ownSuffix`
  /// after it in `width` columns ("%-*s"; no padding when they take more). In
  /// a code page 437 file each ESC byte is written as '?', so that no
  /// stranger's text starts a terminal sequence when the report is shown; in
  /// a UTF-8 file every control byte shows as its glyph (ESC as the arrow),
  /// a text that already is UTF-8 is written as such, and its columns are
  /// its characters. On the screen it goes as it is, since the console shows
  /// every byte as its glyph.
  void writeForeign(std::string_view text, int width = 0, std::string_view ownSuffix = {});
  /// write(prefix), writeForeign(text) and the line end, without building the
  /// line: for many short lines, such as the quiplet listing.
  void writeForeignLine(std::string_view prefix, std::string_view text);
  /// A file sink: appends to `stored` the bytes writeForeignLine(prefix,
  /// text) gives the file, to be written later by writeStored (from any
  /// thread, so that many lines can be made at once).
  void appendForeignLine(std::string& stored, std::string_view prefix, std::string_view text) const;
  /// A file sink: bytes made by appendForeignLine.
  void writeStored(std::string_view stored);
  /// The program's own text, formatted.
  void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  /// "\n" in the file (stored as CR LF), "\r\n" on the screen.
  void endLine();
  /// `count` times the byte `c`.
  void repeat(char c, int count);
  /// An ANSI sequence: written only into a file with ANSI output, as it is
  /// whatever the character set.
  void ansi(std::string_view sequence);
  /// A text colour: set only on a screen in colour.
  void textColour(int colour);

 private:
  ReportSink(TextOutputFile* file, bool ansiOutput, bool screenColor, ReportCharset charset)
      : file_(file), ansi_(ansiOutput), colour_(screenColor), utf8_(charset == ReportCharset::Utf8) {}
  /// Outside text as a code page 437 file receives it: `text` itself when it
  /// holds no ESC, else its copy in `scratch` with each ESC made '?'.
  static std::string_view foreignForFile(std::string_view text, std::string& scratch);
  TextOutputFile* file_;
  bool ansi_;
  bool colour_;
  bool utf8_;
};

/// Code page 437 box and block characters of the reports.
namespace cp437 {
inline constexpr char kSingleLine = '\xC4';   // ─
inline constexpr char kDoubleLine = '\xCD';   // ═
inline constexpr char kTopLeft = '\xDA';      // ┌
inline constexpr char kTopRight = '\xBF';     // ┐
inline constexpr char kTeeRight = '\xC3';     // ├
inline constexpr char kTeeLeft = '\xB4';      // ┤
inline constexpr char kBottomLeft = '\xC0';   // └
inline constexpr char kBottomRight = '\xD9';  // ┘
inline constexpr char kFullBlock = '\xDB';    // █
inline constexpr char kLightShade = '\xB0';   // ░
inline constexpr char kMediumShade = '\xB1';  // ▒
inline constexpr char kDarkShade = '\xB2';    // ▓
inline constexpr char kRightHalf = '\xDE';    // ▐
}  // namespace cp437
