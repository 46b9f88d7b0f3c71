// The DOS text reader under every text file: each piece within its size, no
// carriage return and no 0x1A in it, a line feed only at a piece's end, and
// the pieces together exactly the file with its carriage returns dropped, up
// to the first 0x1A (for a file without NUL bytes).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string path = fuzz::writeInput("text.txt", data, size);

  std::string expected;
  for (std::size_t i = 0; i < size && data[i] != 0x1A; ++i) {
    if (data[i] != '\r') expected.push_back(static_cast<char>(data[i]));
  }
  // A NUL ends a piece for its reader (as with fgets), so the pieces can be
  // compared with the file only when it holds none.
  bool comparable = expected.find('\0') == std::string::npos;

  DosTextReader reader;
  fuzz::require(reader.open(path), "the input file did not open");
  LinePiece line;
  std::string joined;
  while (reader.readPiece(line)) {
    std::string_view piece = line.text();
    std::size_t length = piece.size();
    fuzz::require(length < LinePiece::kSize, "a piece past its size");
    fuzz::require(piece.find('\r') == std::string_view::npos, "a carriage return in a piece");
    fuzz::require(piece.find('\x1a') == std::string_view::npos, "an end-of-file byte in a piece");
    std::size_t feed = piece.find('\n');
    fuzz::require(feed == std::string_view::npos || feed + 1 == length, "a line feed inside a piece");
    joined.append(piece);
    fuzz::require(joined.size() <= expected.size(), "more bytes read than the file holds");
  }
  if (comparable) fuzz::require(joined == expected, "the pieces are not the file");
  fuzz::require(reader.atEnd(), "not at the end after the last piece");
  return 0;
}
