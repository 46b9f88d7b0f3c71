#include "reports/console_sinks.h"

#include "console/console.h"
#include "reports/packet_text.h"

void ConsoleSink::write(std::string_view text) { console().write(text); }

bool ConsoleSink::showsByCharacters(std::string_view text) const {
  return texts_ == ScreenTexts::Utf8AsGlyphs && readForeign(text).utf8;
}

std::size_t ConsoleSink::putForeign(std::string_view text) {
  if (!showsByCharacters(text)) {
    console().write(text);
    return text.size();
  }
  // As glyphs: a • (0x07) or a ◙ (0x0A) of the text must not act on the screen.
  std::string glyphs = utf8TextAsCp437Glyphs(text);
  console().writeGlyphs(glyphs);
  return glyphs.size();
}

std::string_view ConsoleSink::fitColumns(std::string_view text, std::size_t columns) const {
  return showsByCharacters(text) ? firstCharacters(text, columns) : ReportSink::fitColumns(text, columns);
}

void ConsoleSink::writeForeignLine(std::string_view prefix, std::string_view text) {
  if (showsByCharacters(text)) {
    ReportSink::writeForeignLine(prefix, text);
    return;
  }
  // One write for the line, as the DOS listing wrote it.
  std::string line;
  line.reserve(prefix.size() + text.size() + 2);
  line.append(prefix).append(text).append("\r\n");
  console().write(line);
}

void ColourConsoleSink::textColour(int colour) { console().setTextColor(colour); }

std::unique_ptr<ReportSink> makeConsoleSink(bool screenColor, ScreenTexts texts) {
  if (screenColor) return std::make_unique<ColourConsoleSink>(texts);
  return std::make_unique<ConsoleSink>(texts);
}
