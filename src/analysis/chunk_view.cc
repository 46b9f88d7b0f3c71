/*
 * Searches one chunk forward for a position, with kChunkSize as the answer when nothing is found;
 * the header search also checks the bytes before each hit.
 */
#include "analysis/chunk_view.h"

#include <cstring>

#include "analysis/byte_search.h"

namespace {
constexpr unsigned char kActiveFlag = 0xE1;
}  // namespace

std::size_t nextMarkCandidate(const ChunkView& chunk, std::size_t from) {
  return findMarkStart(chunk.data, from, kChunkSize, MarkStarts::WithFlag);
}

std::size_t nextTextEnd(const ChunkView& chunk, std::size_t from) { return findTextEnd(chunk.data, from, kChunkSize); }

std::size_t nextHeaderFlag(const ChunkView& chunk, std::size_t from) {
  // Positions 0, 1 and 2 have no three bytes before them.
  std::size_t i = from < 3 ? 3 : from;
  while (i < kChunkSize) {
    const void* hit = std::memchr(chunk.data + i, kActiveFlag, kChunkSize - i);
    if (!hit) return kChunkSize;
    std::size_t f = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - chunk.data);
    // The look back may reach before `from`: with from = 10, a flag at 10 counts on the spaces at
    // 7 to 9.
    if (chunk.data[f - 1] == ' ' && chunk.data[f - 2] == ' ' && chunk.data[f - 3] == ' ') return f;
    i = f + 1;
  }
  return kChunkSize;
}
