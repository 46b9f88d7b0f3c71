#include "analysis/chunk_view.h"

#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define QUIPLETS_X86_SIMD 1
#endif

namespace {
constexpr unsigned char kActiveFlag = 0xE1;
constexpr unsigned char kSquare = 0xFE;
constexpr unsigned char kLineEnd = 0xE3;

bool canStartMark(unsigned char c) { return c == kSquare || c == '*' || c == '-' || c == kActiveFlag; }

#if defined(QUIPLETS_X86_SIMD)
bool detectAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
const bool kHaveAvx2 = detectAvx2();

// The searches below look at 32 or 16 positions at a time and never load a
// byte outside the chunk's kChunkSize positions; the rest is looked at one
// position at a time.

// One bit per position of the 32 from `at` that can start a mark.
__attribute__((target("avx2"), always_inline)) inline std::uint32_t markHits(const unsigned char* at) {
  __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  __m256i square = _mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(kSquare)));
  __m256i star = _mm256_cmpeq_epi8(v, _mm256_set1_epi8('*'));
  __m256i dash = _mm256_cmpeq_epi8(v, _mm256_set1_epi8('-'));
  __m256i flag = _mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(kActiveFlag)));
  __m256i hit = _mm256_or_si256(_mm256_or_si256(square, star), _mm256_or_si256(dash, flag));
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(hit));
}

__attribute__((target("avx2"))) std::size_t markCandidateAvx2(const unsigned char* data, std::size_t i) {
  while (i + 64 <= kChunkSize) {
    std::uint64_t mask = markHits(data + i) | (static_cast<std::uint64_t>(markHits(data + i + 32)) << 32);
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctzll(mask));
    i += 64;
  }
  while (i + 32 <= kChunkSize) {
    std::uint32_t mask = markHits(data + i);
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(mask));
    i += 32;
  }
  return i;
}

__attribute__((target("avx2"))) std::size_t textEndAvx2(const unsigned char* data, std::size_t i) {
  const __m256i lineEnd = _mm256_set1_epi8(static_cast<char>(kLineEnd));
  const __m256i zero = _mm256_setzero_si256();
  while (i + 32 <= kChunkSize) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
    __m256i hit = _mm256_or_si256(_mm256_cmpeq_epi8(v, lineEnd), _mm256_cmpeq_epi8(v, zero));
    auto mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(hit));
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(mask));
    i += 32;
  }
  return i;
}

std::size_t markCandidateSse2(const unsigned char* data, std::size_t i) {
  const __m128i square = _mm_set1_epi8(static_cast<char>(kSquare));
  const __m128i star = _mm_set1_epi8('*');
  const __m128i dash = _mm_set1_epi8('-');
  const __m128i flag = _mm_set1_epi8(static_cast<char>(kActiveFlag));
  while (i + 16 <= kChunkSize) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, square), _mm_cmpeq_epi8(v, star)),
                               _mm_or_si128(_mm_cmpeq_epi8(v, dash), _mm_cmpeq_epi8(v, flag)));
    auto mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(mask));
    i += 16;
  }
  return i;
}
#endif
}  // namespace

std::size_t nextMarkCandidate(const ChunkView& chunk, std::size_t from) {
  std::size_t i = from;
#if defined(QUIPLETS_X86_SIMD)
  i = kHaveAvx2 ? markCandidateAvx2(chunk.data, i) : markCandidateSse2(chunk.data, i);
#endif
  while (i < kChunkSize && !canStartMark(chunk.data[i])) ++i;
  return i < kChunkSize ? i : kChunkSize;
}

std::size_t nextTextEnd(const ChunkView& chunk, std::size_t from) {
  std::size_t i = from;
#if defined(QUIPLETS_X86_SIMD)
  if (kHaveAvx2) i = textEndAvx2(chunk.data, i);
#endif
  while (i < kChunkSize && chunk.data[i] != kLineEnd && chunk.data[i] != 0) ++i;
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
