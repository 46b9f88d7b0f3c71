#include "scan/byte_search.h"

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

template <bool withFlag>
bool canStartMark(unsigned char c) {
  return canStartMark(c, withFlag ? MarkStarts::WithFlag : MarkStarts::WithoutFlag);
}

// Where a vector search stopped: at what it looked for, or where the bytes
// left are too few for a vector.
struct Vectored {
  std::size_t at;
  bool found;
};

// The patterns look at the bytes 0, 1, 2, 3, 6, 7 and 8 places on from a position.
constexpr std::size_t kPatternReach = 8;

template <bool withFlag>
bool patternAt(const unsigned char* p) {
  return markPatternHolds(p[0], p[1], p[2], p[3], p[6], p[7], p[8],
                          withFlag ? MarkStarts::WithFlag : MarkStarts::WithoutFlag);
}

#if defined(QUIPLETS_X86_SIMD)
bool detectAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
const bool kProcessorHasAvx2 = detectAvx2();
bool haveAvx2 = kProcessorHasAvx2;  // false in tests of the SSE2 searches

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
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(hit));
}

template <bool withFlag>
__attribute__((target("avx2"))) std::size_t markStartAvx2(const unsigned char* data, std::size_t i, std::size_t end) {
  while (i + 64 <= end) {
    std::uint64_t mask =
        markHits<withFlag>(data + i) | (static_cast<std::uint64_t>(markHits<withFlag>(data + i + 32)) << 32);
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctzll(mask));
    i += 64;
  }
  while (i + 32 <= end) {
    std::uint32_t mask = markHits<withFlag>(data + i);
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(mask));
    i += 32;
  }
  return i;
}

__attribute__((target("avx2"), always_inline)) inline __m256i bytesAt(const unsigned char* at) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}
__attribute__((target("avx2"), always_inline)) inline __m256i equals(__m256i v, unsigned char c) {
  return _mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(c)));
}

// One bit per position of the 32 from `at` where a mark's pattern holds
// (markPatternHolds, 32 positions at once). Reads 40 bytes from `at`.
template <bool withFlag>
__attribute__((target("avx2"), always_inline)) inline std::uint32_t patternHits(const unsigned char* at) {
  __m256i b0 = bytesAt(at), b2 = bytesAt(at + 2), b3 = bytesAt(at + 3);
  __m256i square = equals(b0, kSquare);
  __m256i star = equals(b0, '*');
  __m256i starOrSquare = _mm256_or_si256(square, star);
  __m256i qAt2 = equals(b2, 'Q');
  // "■ EZ"; "* QD", "* QP", "* QN"; "* De" (each also with ■)
  __m256i hit = _mm256_and_si256(square, _mm256_and_si256(equals(b2, 'E'), equals(b3, 'Z')));
  __m256i afterQ = _mm256_or_si256(_mm256_or_si256(equals(b3, 'D'), equals(b3, 'P')), equals(b3, 'N'));
  __m256i second = _mm256_or_si256(_mm256_and_si256(qAt2, afterQ), _mm256_and_si256(equals(b2, 'D'), equals(b3, 'e')));
  // "Qw" six places on; '*' and 'P' six places on
  __m256i b6 = bytesAt(at + 6);
  second = _mm256_or_si256(second, _mm256_and_si256(equals(b6, 'Q'), equals(bytesAt(at + 7), 'w')));
  hit = _mm256_or_si256(hit, _mm256_and_si256(starOrSquare, second));
  hit = _mm256_or_si256(hit, _mm256_and_si256(star, equals(b6, 'P')));
  // "->" and 'M' or 'N' eight places on
  __m256i arrow = _mm256_and_si256(equals(b0, '-'), equals(bytesAt(at + 1), '>'));
  __m256i b8 = bytesAt(at + 8);
  hit = _mm256_or_si256(hit, _mm256_and_si256(arrow, _mm256_or_si256(equals(b8, 'M'), equals(b8, 'N'))));
  if (withFlag) hit = _mm256_or_si256(hit, equals(b0, kActiveFlag));
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(hit));
}

template <bool withFlag>
__attribute__((target("avx2"))) Vectored markPatternAvx2(const unsigned char* data, std::size_t i, std::size_t end) {
  // Most spans hold no byte that can start a mark; the patterns are tested
  // only where one stands: one at a time where there are few, 32 at a time
  // where there are many (a run of '*' or '-').
  while (i + 64 + kPatternReach <= end) {
    std::uint32_t low = markHits<withFlag>(data + i);
    std::uint32_t high = markHits<withFlag>(data + i + 32);
    std::uint64_t starts = low | static_cast<std::uint64_t>(high) << 32;
    if (starts != 0) {
      if (__builtin_popcountll(starts) <= 2) {
        for (; starts != 0; starts &= starts - 1) {
          std::size_t at = i + static_cast<std::size_t>(__builtin_ctzll(starts));
          if (patternAt<withFlag>(data + at)) return {at, true};
        }
      } else {
        std::uint32_t hits = low != 0 ? patternHits<withFlag>(data + i) : 0;
        if (hits != 0) return {i + static_cast<std::size_t>(__builtin_ctz(hits)), true};
        hits = high != 0 ? patternHits<withFlag>(data + i + 32) : 0;
        if (hits != 0) return {i + 32 + static_cast<std::size_t>(__builtin_ctz(hits)), true};
      }
    }
    i += 64;
  }
  while (i + 32 + kPatternReach <= end) {
    if (markHits<withFlag>(data + i) != 0) {
      std::uint32_t hits = patternHits<withFlag>(data + i);
      if (hits != 0) return {i + static_cast<std::size_t>(__builtin_ctz(hits)), true};
    }
    i += 32;
  }
  return {i, false};
}

// Flags are rare in texts: the spaces before one are looked at only where one stands.
__attribute__((target("avx2"))) Vectored headerFlagAvx2(const unsigned char* data, std::size_t i, std::size_t end) {
  const __m256i space = _mm256_set1_epi8(' ');
  while (i + 32 <= end) {
    __m256i flags = equals(bytesAt(data + i), kActiveFlag);
    if (_mm256_movemask_epi8(flags) != 0) {
      __m256i spaces = _mm256_and_si256(_mm256_cmpeq_epi8(bytesAt(data + i - 1), space),
                                        _mm256_cmpeq_epi8(bytesAt(data + i - 2), space));
      spaces = _mm256_and_si256(spaces, _mm256_cmpeq_epi8(bytesAt(data + i - 3), space));
      auto hits = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_and_si256(flags, spaces)));
      if (hits != 0) return {i + static_cast<std::size_t>(__builtin_ctz(hits)), true};
    }
    i += 32;
  }
  return {i, false};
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

inline __m128i bytesAt16(const unsigned char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }
inline __m128i equals16(__m128i v, unsigned char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(c))); }

// patternHits, 16 positions at once. Reads 24 bytes from `at`.
template <bool withFlag>
unsigned patternHitsSse2(const unsigned char* at) {
  __m128i b0 = bytesAt16(at), b2 = bytesAt16(at + 2), b3 = bytesAt16(at + 3), b6 = bytesAt16(at + 6);
  __m128i square = equals16(b0, kSquare);
  __m128i star = equals16(b0, '*');
  __m128i afterQ = _mm_or_si128(_mm_or_si128(equals16(b3, 'D'), equals16(b3, 'P')), equals16(b3, 'N'));
  __m128i second =
      _mm_or_si128(_mm_and_si128(equals16(b2, 'Q'), afterQ), _mm_and_si128(equals16(b2, 'D'), equals16(b3, 'e')));
  second = _mm_or_si128(second, _mm_and_si128(equals16(b6, 'Q'), equals16(bytesAt16(at + 7), 'w')));
  __m128i hit = _mm_and_si128(square, _mm_and_si128(equals16(b2, 'E'), equals16(b3, 'Z')));
  hit = _mm_or_si128(hit, _mm_and_si128(_mm_or_si128(square, star), second));
  hit = _mm_or_si128(hit, _mm_and_si128(star, equals16(b6, 'P')));
  __m128i arrow = _mm_and_si128(equals16(b0, '-'), equals16(bytesAt16(at + 1), '>'));
  __m128i b8 = bytesAt16(at + 8);
  hit = _mm_or_si128(hit, _mm_and_si128(arrow, _mm_or_si128(equals16(b8, 'M'), equals16(b8, 'N'))));
  if (withFlag) hit = _mm_or_si128(hit, equals16(b0, kActiveFlag));
  return static_cast<unsigned>(_mm_movemask_epi8(hit));
}

template <bool withFlag>
Vectored markPatternSse2(const unsigned char* data, std::size_t i, std::size_t end) {
  while (i + 16 + kPatternReach <= end) {
    unsigned hits = patternHitsSse2<withFlag>(data + i);
    if (hits != 0) return {i + static_cast<std::size_t>(__builtin_ctz(hits)), true};
    i += 16;
  }
  return {i, false};
}
#endif

template <bool withFlag>
std::size_t markStart(const unsigned char* data, std::size_t i, std::size_t end) {
#if defined(QUIPLETS_X86_SIMD)
  i = haveAvx2 ? markStartAvx2<withFlag>(data, i, end) : markStartSse2<withFlag>(data, i, end);
#endif
  while (i < end && !canStartMark<withFlag>(data[i])) ++i;
  return i < end ? i : end;
}

template <bool withFlag>
std::size_t markPattern(const unsigned char* data, std::size_t i, std::size_t end) {
#if defined(QUIPLETS_X86_SIMD)
  Vectored searched = haveAvx2 ? markPatternAvx2<withFlag>(data, i, end) : markPatternSse2<withFlag>(data, i, end);
  if (searched.found) return searched.at;
  i = searched.at;
#endif
  // The last positions, whose patterns would look past the end: by the first byte.
  return markStart<withFlag>(data, i, end);
}
}  // namespace

void searchWithoutAvx2ForTest(bool without) {
#if defined(QUIPLETS_X86_SIMD)
  haveAvx2 = kProcessorHasAvx2 && !without;
#else
  (void)without;
#endif
}

std::size_t findMarkPattern(const unsigned char* data, std::size_t from, std::size_t end, MarkStarts starts) {
  if (from >= end) return end;
  return starts == MarkStarts::WithFlag ? markPattern<true>(data, from, end) : markPattern<false>(data, from, end);
}

std::size_t findHeaderFlag(const unsigned char* data, std::size_t from, std::size_t end) {
  std::size_t i = from < 3 ? 3 : from;
  if (i >= end) return end;
#if defined(QUIPLETS_X86_SIMD)
  if (haveAvx2) {
    Vectored searched = headerFlagAvx2(data, i, end);
    if (searched.found) return searched.at;
    i = searched.at;
  }
#endif
  for (; i < end; ++i) {
    const void* hit = std::memchr(data + i, kActiveFlag, end - i);
    if (!hit) return end;
    i = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - data);
    if (data[i - 1] == ' ' && data[i - 2] == ' ' && data[i - 3] == ' ') return i;
  }
  return end;
}

std::size_t findTextEnd(const unsigned char* data, std::size_t from, std::size_t end) {
  std::size_t i = from;
  if (i >= end) return end;
#if defined(QUIPLETS_X86_SIMD)
  if (haveAvx2) i = textEndAvx2(data, i, end);
#endif
  while (i < end && data[i] != kLineEnd && data[i] != 0) ++i;
  return i < end ? i : end;
}

std::size_t findAnyOf(const unsigned char* data, std::size_t from, std::size_t end, const ByteSet& set) {
  std::size_t i = from;
  if (i >= end) return end;
#if defined(QUIPLETS_X86_SIMD)
  if (haveAvx2 && set.count() > 0 && set.count() <= ByteSet::kListed) {
    i = anyOfAvx2(data, i, end, set.listed(), set.count());
  }
#endif
  while (i < end && !set.has(data[i])) ++i;
  return i < end ? i : end;
}
