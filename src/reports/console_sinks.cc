#include "reports/console_sinks.h"

#include "console/console.h"

void ConsoleSink::write(std::string_view text) { console().write(text); }

std::size_t ConsoleSink::putForeign(std::string_view text) {
  console().write(text);
  return text.size();
}

void ConsoleSink::appendForeignLine(std::string& stored, std::string_view prefix, std::string_view text) const {
  stored.append(prefix).append(text).append("\r\n");
}

void ColourConsoleSink::textColour(int colour) { console().setTextColor(colour); }

std::unique_ptr<ReportSink> makeConsoleSink(bool screenColor) {
  if (screenColor) return std::make_unique<ColourConsoleSink>();
  return std::make_unique<ConsoleSink>();
}
