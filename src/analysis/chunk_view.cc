#include "analysis/chunk_view.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
constexpr unsigned char kActiveFlag = 0xE1;

bool canStartMark(unsigned char c) { return c == 0xFE || c == '*' || c == '-' || c == kActiveFlag; }
}  // namespace

std::size_t nextMarkCandidate(const ChunkView& chunk, std::size_t from) {
  std::size_t i = from;
#if defined(__SSE2__)
  // Sixteen positions at a time; the loads stay inside the chunk's bytes.
  const __m128i square = _mm_set1_epi8(static_cast<char>(0xFE));
  const __m128i star = _mm_set1_epi8('*');
  const __m128i dash = _mm_set1_epi8('-');
  const __m128i flag = _mm_set1_epi8(static_cast<char>(kActiveFlag));
  while (i + 16 <= kChunkSize) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk.data + i));
    __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, square), _mm_cmpeq_epi8(v, star)),
                               _mm_or_si128(_mm_cmpeq_epi8(v, dash), _mm_cmpeq_epi8(v, flag)));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(mask));
    i += 16;
  }
#endif
  while (i < kChunkSize && !canStartMark(chunk.data[i])) ++i;
  return i < kChunkSize ? i : kChunkSize;
}

std::size_t nextHeaderFlag(const ChunkView& chunk, std::size_t from) {
  // Positions 0, 1 and 2 have no three bytes before them.
  std::size_t i = from < 3 ? 3 : from;
  while (i < kChunkSize) {
    const void* hit = std::memchr(chunk.data + i, kActiveFlag, kChunkSize - i);
    if (!hit) return kChunkSize;
    std::size_t f = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - chunk.data);
    if (chunk.data[f - 1] == ' ' && chunk.data[f - 2] == ' ' && chunk.data[f - 3] == ' ') return f;
    i = f + 1;
  }
  return kChunkSize;
}
