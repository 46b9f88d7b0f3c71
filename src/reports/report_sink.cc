#include "reports/report_sink.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "console/console.h"

void ReportSink::write(std::string_view text) {
  if (file_) {
    file_->write(text);
  } else {
    console().write(text);
  }
}

void ReportSink::print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  int needed = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (needed > 0) {
    std::string text(static_cast<std::size_t>(needed) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, again);
    text.resize(static_cast<std::size_t>(needed));
    write(text);
  }
  va_end(again);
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
