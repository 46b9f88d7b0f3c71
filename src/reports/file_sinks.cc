#include "reports/file_sinks.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "reports/packet_text.h"

namespace {
// The bytes from outside that move a terminal's cursor, sound it or start a
// sequence: BEL, BS, VT, FF, CR and ESC, one bit each. The other control
// bytes keep their glyphs (the smileys and card suits of 1990s taglines), and
// so does 0x9B, the cent sign of code page 437.
constexpr std::uint32_t kTerminalMovers = 1u << 0x07 | 1u << 0x08 | 1u << 0x0B | 1u << 0x0C | 1u << 0x0D | 1u << 0x1B;

constexpr bool movesATerminal(char c) {
  auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 && (kTerminalMovers >> byte & 1u) != 0;
}

// True when a byte below 0x20 stands in the text, looked at eight bytes at a
// time (a listing writes millions of quiplets): a byte below 0x20 is one
// whose subtraction of 0x20 borrows while its own top bit is clear.
bool holdsControlByte(std::string_view text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kTops = 0x8080808080808080ull;
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, sizeof word);
    if (((word - 0x20 * kOnes) & ~word & kTops) != 0) return true;
  }
  for (; at < text.size(); ++at) {
    if (static_cast<unsigned char>(text[at]) < 0x20) return true;
  }
  return false;
}
}  // namespace

std::string_view foreignForCp437File(std::string_view text, std::string& scratch) {
  if (!holdsControlByte(text) || std::none_of(text.begin(), text.end(), movesATerminal)) return text;
  scratch.assign(text);
  for (char& c : scratch) {
    if (movesATerminal(c)) c = '?';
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
  file_.write(packetTextToUtf8(text, Controls::AsGlyphs, BidiControls::Dropped));
  return characterCount(text);
}

std::string_view Utf8FileSink::fitColumns(std::string_view text, std::size_t columns) const {
  return isUtf8Text(text) ? firstCharacters(text, columns) : text.substr(0, columns);
}

void Utf8FileSink::appendForeignLine(std::string& stored, std::string_view prefix, std::string_view text) const {
  TextOutputFile::appendStoredLine(stored, ownTextToUtf8(prefix),
                                   packetTextToUtf8(text, Controls::AsGlyphs, BidiControls::Dropped), file_.lineEnds());
}

std::unique_ptr<ReportSink> makeFileSink(TextOutputFile& file, ReportForm form) {
  if (form.charset == ReportCharset::Utf8) {
    if (form.ansi) return std::make_unique<AnsiUtf8FileSink>(file);
    return std::make_unique<Utf8FileSink>(file);
  }
  if (form.ansi) return std::make_unique<AnsiCp437FileSink>(file);
  return std::make_unique<Cp437FileSink>(file);
}
