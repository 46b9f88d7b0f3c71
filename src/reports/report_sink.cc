/*
 * Builds the shared drawing calls on two operations that each form supplies: write for the
 * program's own text and putForeign for outside text. Padding relies on the column count that
 * putForeign returns. Stored lines are length-prefixed pieces in prefix, text order, so a form
 * that changes how they are appended must also change how writeStored reads them.
 */
#include "reports/report_sink.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/text_format.h"
#include "platform/utf8.h"

// Every text from outside reaches a sink here, so that what a form makes of
// its bytes (ESC above all) is decided by the form alone.
void ReportSink::writeForeign(std::string_view text, int width, std::string_view ownSuffix) {
  std::size_t columns = putForeign(text) + ownSuffix.size();
  if (!ownSuffix.empty()) write(ownSuffix);
  if (width > 0 && columns < static_cast<std::size_t>(width)) repeat(' ', width - static_cast<int>(columns));
}

void ReportSink::writeForeignCut(std::string_view text, int kept, int width, std::string_view ownSuffix) {
  // A negative `kept` becomes 0; converted to size_t unclamped, it would be huge and cut nothing.
  writeForeign(fitColumns(text, static_cast<std::size_t>(std::max(kept, 0))), width, ownSuffix);
}

std::string_view ReportSink::fitColumns(std::string_view text, std::size_t columns) const {
  return cutAtCharacter(text, columns);
}

void ReportSink::writeForeignLine(std::string_view prefix, std::string_view text) {
  write(prefix);
  writeForeign(text);
  endLine();
}

namespace {
// A stored piece: its length, then its bytes.
void appendPiece(std::string& stored, std::string_view piece) {
  std::size_t size = piece.size();
  // The length is stored as raw size_t bytes, so a piece may hold any byte, even a line end,
  // without a separator.
  stored.append(reinterpret_cast<const char*>(&size), sizeof size);
  stored.append(piece);
}

std::string_view takePiece(std::string_view& stored) {
  std::size_t size = 0;
  // Copied with memcpy because a length after a piece of arbitrary size may be unaligned. The
  // returned piece points into the caller's buffer.
  std::memcpy(&size, stored.data(), sizeof size);
  std::string_view piece = stored.substr(sizeof size, size);
  stored.remove_prefix(sizeof size + size);
  return piece;
}
}  // namespace

void ReportSink::appendForeignLine(std::string& stored, std::string_view prefix, std::string_view text) const {
  appendPiece(stored, prefix);
  appendPiece(stored, text);
}

void ReportSink::writeStored(std::string_view stored) {
  while (!stored.empty()) {
    // Taken in its own statement: argument evaluation order is unspecified, and two calls in one
    // argument list could swap prefix and text.
    std::string_view prefix = takePiece(stored);
    writeForeignLine(prefix, takePiece(stored));
  }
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
  // The check also keeps a negative count from turning into an enormous string size.
  if (count > 0) write(std::string(static_cast<std::size_t>(count), c));
}
