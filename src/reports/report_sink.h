#pragma once
// Where a usage report is drawn: the report file (plain or with ANSI colour
// sequences) or the console (plain or in colour). A report is written once
// against this sink, so the file form and the screen form share their layout;
// the few places where the two differ ask onScreen().

#include <string>
#include <string_view>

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

/// The report file or the console, as one drawing target.
class ReportSink {
 public:
  /// Draws into `file`; ANSI sequences only when `ansiOutput`.
  static ReportSink toFile(TextOutputFile& file, bool ansiOutput) { return ReportSink(&file, ansiOutput, false); }
  /// Draws on the console; colours only when `screenColor`.
  static ReportSink toScreen(bool screenColor) { return ReportSink(nullptr, false, screenColor); }

  bool onScreen() const { return file_ == nullptr; }
  bool inColour() const { return colour_; }

  /// The program's own text, as it is.
  void write(std::string_view text);
  /// Text that comes from outside the program (the packet, the control file,
  /// a list, the configuration, the history): in a file each ESC byte is
  /// written as '?', so that no stranger's text starts a terminal sequence
  /// when the report is shown; on the screen it goes as it is, since the
  /// console shows every byte as its glyph.
  void writeForeign(std::string_view text);
  /// write(prefix) and writeForeign(text) and the line end, without building
  /// the line: for many short lines, such as the quiplet listing.
  void writeForeignLine(std::string_view prefix, std::string_view text);
  void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  /// "\n" in the file (stored as CR LF), "\r\n" on the screen.
  void endLine();
  /// `count` times the byte `c`.
  void repeat(char c, int count);
  /// An ANSI sequence: written only into a file with ANSI output.
  void ansi(std::string_view sequence);
  /// A text colour: set only on a screen in colour.
  void textColour(int colour);

 private:
  ReportSink(TextOutputFile* file, bool ansiOutput, bool screenColor)
      : file_(file), ansi_(ansiOutput), colour_(screenColor) {}
  /// Outside text as a file receives it: `text` itself when it holds no ESC,
  /// else its copy in `scratch` with each ESC made '?'.
  static std::string_view foreignForFile(std::string_view text, std::string& scratch);
  TextOutputFile* file_;
  bool ansi_;
  bool colour_;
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
