#pragma once
// One 10240-byte chunk of a message file as the scan sees it: the bytes read,
// zeros after them to the chunk's end, the zero byte after the chunk, and
// zeros for every position outside it. The bytes may live inside a larger
// read; no access ever reaches the bytes of a neighbouring chunk.

#include <cstddef>
#include <string_view>

#include "scan/byte_search.h"

/// The unit in which message files are scanned: every count, every mark split
/// across a boundary and every progress mark follows chunks of 10240 bytes,
/// each followed by a byte that is always zero.
constexpr std::size_t kChunkSize = 10240;

/// A chunk of kChunkSize positions over caller-owned bytes.
struct ChunkView {
  /// A chunk holds whole messages: a byte 0xE1 ends a message's mark search
  /// as the flag of the next header.
  static constexpr bool kFlagEndsSearch = true;

  const unsigned char* data;  // kChunkSize bytes, zero past the bytes read

  std::size_t size() const { return kChunkSize; }

  /// The byte at position i, zero outside positions 0 to kChunkSize - 1.
  unsigned char at(std::ptrdiff_t i) const {
    return (i >= 0 && i < static_cast<std::ptrdiff_t>(kChunkSize)) ? data[i] : 0;
  }

  /// `length` bytes from position `from`, inside the chunk.
  std::string_view text(std::size_t from, std::size_t length) const {
    return std::string_view(reinterpret_cast<const char*>(data) + from, length);
  }
};

/// The first position at or after `from` where a mark's pattern (or the next
/// header's flag) may hold, or kChunkSize when there is none: see
/// findMarkPattern. Every position it passes holds none.
inline std::size_t nextMarkCandidate(const ChunkView& chunk, std::size_t from) {
  return findMarkPattern(chunk.data, from, kChunkSize, MarkStarts::WithFlag);
}

/// The first position at or after `from` holding 0xE3 (a line end) or a zero
/// byte, or kChunkSize when there is none (the zero byte after the chunk).
inline std::size_t nextTextEnd(const ChunkView& chunk, std::size_t from) {
  return findTextEnd(chunk.data, from, kChunkSize);
}

/// The first position at or after `from` that is an active flag: 0xE1 behind
/// three spaces; kChunkSize when there is none. A flag right at `from`
/// (headers close together) is taken without a search.
inline std::size_t nextHeaderFlag(const ChunkView& chunk, std::size_t from) {
  const unsigned char* d = chunk.data;
  if (from >= 3 && from < kChunkSize && d[from] == 0xE1 && d[from - 1] == ' ' && d[from - 2] == ' ' &&
      d[from - 3] == ' ') {
    return from;
  }
  return findHeaderFlag(chunk.data, from, kChunkSize);
}
