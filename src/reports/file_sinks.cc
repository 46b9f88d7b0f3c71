#include "reports/file_sinks.h"

#include "reports/packet_text.h"

std::string_view foreignForCp437File(std::string_view text, std::string& scratch) {
  constexpr char kEscape = '\x1b';
  if (text.find(kEscape) == std::string_view::npos) return text;
  scratch.assign(text);
  for (char& c : scratch) {
    if (c == kEscape) c = '?';
  }
  return scratch;
}

void FileSink::writeForeignLine(std::string_view prefix, std::string_view text) {
  std::string stored;
  appendForeignLine(stored, prefix, text);
  file_.writeStored(stored);
}

std::size_t Cp437FileSink::putForeign(std::string_view text) {
  std::string scratch;
  file_.write(foreignForCp437File(text, scratch));
  return text.size();
}

void Cp437FileSink::appendForeignLine(std::string& stored, std::string_view prefix, std::string_view text) const {
  // As write(prefix), writeForeign(text) and endLine() give them to the file.
  std::string scratch;
  TextOutputFile::appendStoredLine(stored, prefix, foreignForCp437File(text, scratch), file_.lineEnds());
}

void Utf8FileSink::write(std::string_view text) { file_.write(ownTextToUtf8(text)); }

std::size_t Utf8FileSink::putForeign(std::string_view text) {
  file_.write(packetTextToUtf8(text));
  return characterCount(text);
}

void Utf8FileSink::appendForeignLine(std::string& stored, std::string_view prefix, std::string_view text) const {
  TextOutputFile::appendStoredLine(stored, ownTextToUtf8(prefix), packetTextToUtf8(text), file_.lineEnds());
}

std::unique_ptr<ReportSink> makeFileSink(TextOutputFile& file, ReportForm form) {
  if (form.charset == ReportCharset::Utf8) {
    if (form.ansi) return std::make_unique<AnsiUtf8FileSink>(file);
    return std::make_unique<Utf8FileSink>(file);
  }
  if (form.ansi) return std::make_unique<AnsiCp437FileSink>(file);
  return std::make_unique<Cp437FileSink>(file);
}
