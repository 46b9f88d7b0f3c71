#pragma once
// Where a report is drawn: one interface, and one implementation of it per
// form (file_sinks.h: the report file plain or with ANSI colour sequences,
// each in code page 437 or in UTF-8; console_sinks.h: the console plain or in
// colour). A report is written once against a sink, so the file forms and the
// screen forms share their layout; the few places where the two differ ask
// onScreen(). The program's own text, the program's own ANSI sequences and
// texts from outside (the packet, its control file, a list) each have their
// own way in, so that each form writes them as its character set asks.

#include <cstddef>
#include <string>
#include <string_view>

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

/// One drawing target: a report file of one form, or the console.
class ReportSink {
 public:
  virtual ~ReportSink() = default;

  /// True for the console forms.
  virtual bool onScreen() const = 0;
  /// True for the console in colour.
  virtual bool inColour() const { return false; }

  /// The program's own text, in code page 437.
  virtual void write(std::string_view text) = 0;
  /// Text that comes from outside the program (the packet, the control file,
  /// a list, the configuration, the history), left-aligned with `ownSuffix`
  /// after it in `width` columns ("%-*s"; no padding when they take more). In
  /// a code page 437 file each ESC byte is written as '?', so that no
  /// stranger's text starts a terminal sequence when the report is shown; in
  /// a UTF-8 file every control byte shows as its glyph (ESC as the arrow),
  /// a text that already is UTF-8 is written as such, and its columns are
  /// its characters. On the screen it goes as it is, since the console shows
  /// every byte as its glyph; in the walk modes a text that is UTF-8 is shown
  /// in code page 437 glyphs, a character to a column (console_sinks.h).
  void writeForeign(std::string_view text, int width = 0, std::string_view ownSuffix = {});
  /// writeForeign(text, width, ownSuffix) of the text cut to `kept` columns,
  /// as the form counts them, at a character boundary (a UTF-8 text keeps
  /// its characters whole).
  void writeForeignCut(std::string_view text, int kept, int width, std::string_view ownSuffix = {});
  /// write(prefix), writeForeign(text) and the line end, without building the
  /// line: for many short lines, such as the quiplet listing.
  virtual void writeForeignLine(std::string_view prefix, std::string_view text);
  /// Appends to `stored` what writeForeignLine(prefix, text) needs, to be
  /// written later by writeStored (made on any thread, so that many lines
  /// can be made at once). A file form stores the bytes it will write; by
  /// default the prefix and the text are kept and written line by line.
  virtual void appendForeignLine(std::string& stored, std::string_view prefix, std::string_view text) const;
  /// Lines made by appendForeignLine.
  virtual void writeStored(std::string_view stored);
  /// The program's own text, formatted.
  void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  /// "\n" in a file (stored as its line end), "\r\n" on the screen.
  void endLine();
  /// `count` times the byte `c`.
  void repeat(char c, int count);
  /// An ANSI sequence: written, as it is whatever the character set, only by
  /// the ANSI file forms.
  virtual void ansi(std::string_view /*sequence*/) {}
  /// A text colour: set only by the console in colour.
  virtual void textColour(int /*colour*/) {}

 protected:
  /// Outside text as the form writes it; returns the columns it takes.
  virtual std::size_t putForeign(std::string_view text) = 0;
  /// The longest start of an outside text that takes at most `columns`
  /// columns, ending at a character boundary: a byte a column, unless the
  /// form shows a UTF-8 text by its characters.
  virtual std::string_view fitColumns(std::string_view text, std::size_t columns) const;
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
