/*
 * Finds the first position in a byte range that holds a wanted byte: a possible mark start, a text
 * end or a member of a ByteSet. A vector loop, where one applies, passes over whole blocks without
 * a hit and returns either the exact hit or the point where less than a block remains. The byte
 * loop after it confirms the hit or searches the rest, and it is the whole search where no vector
 * loop runs. A search without a hit returns `end`.
 */
#include "analysis/byte_search.h"

#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#define QUIPLETS_X86_SIMD 1
#endif

namespace {
constexpr unsigned char kActiveFlag = 0xE1;
constexpr unsigned char kSquare = 0xFE;
constexpr unsigned char kLineEnd = 0xE3;

// withFlag is fixed at compile time, so the search without the flag byte does not pay for a fourth
// comparison. The vector loops must accept the same bytes as this test, or the result would depend
// on the processor.
template <bool withFlag>
bool canStartMark(unsigned char c) {
  return c == kSquare || c == '*' || c == '-' || (withFlag && c == kActiveFlag);
}

#if defined(QUIPLETS_X86_SIMD)
bool detectAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
// Set during start-up. A search called from an earlier static initializer reads false here and
// takes a path without AVX2, with the same result.
const bool kHaveAvx2 = detectAvx2();

// The searches below look at 32 or 16 positions at a time and never load a
// byte at or past `end`; the rest is looked at one position at a time.

// One bit per position of the 32 from `at` that can start a mark.
template <bool withFlag>
__attribute__((target("avx2"), always_inline)) inline std::uint32_t markHits(const unsigned char* at) {
  __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  __m256i square = _mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(kSquare)));
  __m256i star = _mm256_cmpeq_epi8(v, _mm256_set1_epi8('*'));
  __m256i dash = _mm256_cmpeq_epi8(v, _mm256_set1_epi8('-'));
  __m256i hit = _mm256_or_si256(_mm256_or_si256(square, star), dash);
  if (withFlag) hit = _mm256_or_si256(hit, _mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(kActiveFlag))));
  // Bit n stands for byte at + n. The cast to unsigned matters: a hit in byte 31 makes the int
  // negative, and widening that to 64 bits would set the whole upper half.
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(hit));
}

template <bool withFlag>
__attribute__((target("avx2"))) std::size_t markStartAvx2(const unsigned char* data, std::size_t i, std::size_t end) {
  while (i + 64 <= end) {
    // The first 32 positions take the low half, so the lowest set bit is the earliest hit: a byte
    // at i + 40 is bit 8 of the second mask and bit 40 here.
    std::uint64_t mask =
        markHits<withFlag>(data + i) | (static_cast<std::uint64_t>(markHits<withFlag>(data + i + 32)) << 32);
    // Counting trailing zeros is undefined for 0, hence the test first.
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctzll(mask));
    i += 64;
  }
  // Runs at most once, since fewer than 64 bytes are left.
  while (i + 32 <= end) {
    std::uint32_t mask = markHits<withFlag>(data + i);
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(mask));
    i += 32;
  }
  return i;
}

__attribute__((target("avx2"))) std::size_t textEndAvx2(const unsigned char* data, std::size_t i, std::size_t end) {
  const __m256i lineEnd = _mm256_set1_epi8(static_cast<char>(kLineEnd));
  const __m256i zero = _mm256_setzero_si256();
  while (i + 32 <= end) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
    __m256i hit = _mm256_or_si256(_mm256_cmpeq_epi8(v, lineEnd), _mm256_cmpeq_epi8(v, zero));
    auto mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(hit));
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(mask));
    i += 32;
  }
  return i;
}

__attribute__((target("avx2"))) std::size_t anyOfAvx2(const unsigned char* data, std::size_t i, std::size_t end,
                                                      const unsigned char* bytes, std::size_t count) {
  // Room for eight distinct bytes, so count must not exceed 8.
  __m256i wanted[8];
  for (std::size_t k = 0; k < count; ++k) wanted[k] = _mm256_set1_epi8(static_cast<char>(bytes[k]));
  while (i + 32 <= end) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
    __m256i hit = _mm256_setzero_si256();
    for (std::size_t k = 0; k < count; ++k) hit = _mm256_or_si256(hit, _mm256_cmpeq_epi8(v, wanted[k]));
    auto mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(hit));
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(mask));
    i += 32;
  }
  return i;
}

// SSE2 belongs to every x86-64 processor, so this version needs no target attribute and no check
// at run time.
template <bool withFlag>
std::size_t markStartSse2(const unsigned char* data, std::size_t i, std::size_t end) {
  const __m128i square = _mm_set1_epi8(static_cast<char>(kSquare));
  const __m128i star = _mm_set1_epi8('*');
  const __m128i dash = _mm_set1_epi8('-');
  const __m128i flag = _mm_set1_epi8(static_cast<char>(kActiveFlag));
  while (i + 16 <= end) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    __m128i hit =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, square), _mm_cmpeq_epi8(v, star)), _mm_cmpeq_epi8(v, dash));
    if (withFlag) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, flag));
    auto mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(mask));
    i += 16;
  }
  return i;
}
#endif

template <bool withFlag>
std::size_t markStart(const unsigned char* data, std::size_t i, std::size_t end) {
#if defined(QUIPLETS_X86_SIMD)
  i = kHaveAvx2 ? markStartAvx2<withFlag>(data, i, end) : markStartSse2<withFlag>(data, i, end);
#endif
  while (i < end && !canStartMark<withFlag>(data[i])) ++i;
  return i < end ? i : end;
}
}  // namespace

std::size_t findMarkStart(const unsigned char* data, std::size_t from, std::size_t end, MarkStarts starts) {
  if (from >= end) return end;
  return starts == MarkStarts::WithFlag ? markStart<true>(data, from, end) : markStart<false>(data, from, end);
}

std::size_t findTextEnd(const unsigned char* data, std::size_t from, std::size_t end) {
  std::size_t i = from;
  if (i >= end) return end;
#if defined(QUIPLETS_X86_SIMD)
  // Without AVX2 the byte loop below does the whole search; there is no SSE2 version of this one.
  if (kHaveAvx2) i = textEndAvx2(data, i, end);
#endif
  while (i < end && data[i] != kLineEnd && data[i] != 0) ++i;
  return i < end ? i : end;
}

void ByteSet::add(unsigned char byte) {
  // A repeated byte is ignored, so count_ is the number of distinct bytes.
  if (member_[byte]) return;
  member_[byte] = true;
  // Past kCompared bytes the list stops growing but count_ goes on, which tells findAnyOf that the
  // list is incomplete and only member_ can be used.
  if (count_ < kCompared) list_[count_] = byte;
  ++count_;
}

std::size_t findAnyOf(const unsigned char* data, std::size_t from, std::size_t end, const ByteSet& set) {
  std::size_t i = from;
  if (i >= end) return end;
#if defined(QUIPLETS_X86_SIMD)
  // An empty set skips the vector search, matches nothing in the table and gives `end`.
  if (kHaveAvx2 && set.count_ > 0 && set.count_ <= ByteSet::kCompared) {
    i = anyOfAvx2(data, i, end, set.list_.data(), set.count_);
  }
#endif
  while (i < end && !set.member_[data[i]]) ++i;
  return i < end ? i : end;
}
