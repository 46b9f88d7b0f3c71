#pragma once
// The console forms of the sink: the screen plain, or in colour.

#include <memory>
#include <string>
#include <string_view>

#include "model/report_output.h"
#include "reports/report_sink.h"

/// The console without colour: the program's own bytes go to the screen as
/// they are (the console shows each as its glyph), and so does a text from
/// outside, but for a text that is UTF-8 when the screen shows those in code
/// page 437 glyphs (ScreenTexts::Utf8AsGlyphs): a character to a column, so
/// that it is padded by its characters.
class ConsoleSink : public ReportSink {
 public:
  explicit ConsoleSink(ScreenTexts texts = ScreenTexts::AsBytes) : texts_(texts) {}
  bool onScreen() const override { return true; }
  void write(std::string_view text) override;
  void writeForeignLine(std::string_view prefix, std::string_view text) override;

 protected:
  std::size_t putForeign(std::string_view text) override;
  std::string_view fitColumns(std::string_view text, std::size_t columns) const override;

 private:
  /// The text is shown by its characters rather than by its bytes.
  bool showsByCharacters(std::string_view text) const;

  ScreenTexts texts_;
};

/// The console in colour: the text colours a report asks for are set.
class ColourConsoleSink final : public ConsoleSink {
 public:
  using ConsoleSink::ConsoleSink;
  bool inColour() const override { return true; }
  void textColour(int colour) override;
};

/// The console sink, in colour when `screenColor`, showing texts from outside as `texts` says.
std::unique_ptr<ReportSink> makeConsoleSink(bool screenColor, ScreenTexts texts = ScreenTexts::AsBytes);
