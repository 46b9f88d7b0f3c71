#include "reports/report_sink.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "console/console.h"
#include "platform/text_format.h"
#include "reports/packet_text.h"

void ReportSink::write(std::string_view text) {
  if (!file_) {
    console().write(text);
  } else if (utf8_) {
    file_->write(ownTextToUtf8(text));
  } else {
    file_->write(text);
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

// Every text from outside reaches a file here, so that what a file makes of
// its bytes (ESC above all) is decided in one place.
void ReportSink::writeForeign(std::string_view text, int width, std::string_view ownSuffix) {
  std::size_t columns = text.size() + ownSuffix.size();
  if (file_ && utf8_) {
    file_->write(packetTextToUtf8(text));
    columns = characterCount(text) + ownSuffix.size();
  } else if (file_) {
    std::string scratch;
    file_->write(foreignForFile(text, scratch));
  } else {
    console().write(text);
  }
  if (!ownSuffix.empty()) write(ownSuffix);
  if (width > 0 && columns < static_cast<std::size_t>(width)) repeat(' ', width - static_cast<int>(columns));
}

void ReportSink::writeForeignLine(std::string_view prefix, std::string_view text) {
  if (file_) {
    std::string stored;
    appendForeignLine(stored, prefix, text);
    file_->writeStored(stored);
    return;
  }
  write(prefix);
  writeForeign(text);
  endLine();
}

void ReportSink::appendForeignLine(std::string& stored, std::string_view prefix, std::string_view text) const {
  // As write(prefix), writeForeign(text) and endLine() give them to the file.
  if (utf8_) {
    TextOutputFile::appendStoredLine(stored, ownTextToUtf8(prefix), packetTextToUtf8(text), file_->lineEnds());
    return;
  }
  std::string scratch;
  TextOutputFile::appendStoredLine(stored, prefix, foreignForFile(text, scratch), file_->lineEnds());
}

void ReportSink::writeStored(std::string_view stored) { file_->writeStored(stored); }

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
