#include "reports/report_sink.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "console/console.h"
#include "platform/text_format.h"

void ReportSink::write(std::string_view text) {
  if (file_) {
    file_->write(text);
  } else {
    console().write(text);
  }
}

std::string_view ReportSink::foreignForFile(std::string_view text, std::string& scratch) {
  constexpr char kEscape = '\x1b';
  if (text.find(kEscape) == std::string_view::npos) return text;
  scratch.assign(text);
  for (char& c : scratch) {
    if (c == kEscape) c = '?';
  }
  return scratch;
}

void ReportSink::writeForeign(std::string_view text) {
  if (!file_) {
    console().write(text);
    return;
  }
  std::string scratch;
  file_->write(foreignForFile(text, scratch));
}

void ReportSink::writeForeignLine(std::string_view prefix, std::string_view text) {
  if (!file_) {
    write(prefix);
    writeForeign(text);
    endLine();
    return;
  }
  std::string scratch;
  file_->writeLine(prefix, foreignForFile(text, scratch));
}

void ReportSink::print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = formatTextV(format, args);
  va_end(args);
  write(text);
}

void ReportSink::endLine() { write(onScreen() ? std::string_view("\r\n") : std::string_view("\n")); }

void ReportSink::repeat(char c, int count) {
  if (count > 0) write(std::string(static_cast<std::size_t>(count), c));
}

void ReportSink::ansi(std::string_view sequence) {
  if (file_ && ansi_) file_->write(sequence);
}

void ReportSink::textColour(int colour) {
  if (!file_ && colour_) console().setTextColor(colour);
}
