#include "scan/byte_search.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#define QUIPLETS_X86_SIMD 1
#endif

namespace {
constexpr unsigned char kActiveFlag = 0xE1;
constexpr unsigned char kLineEnd = 0xE3;

// Where a vector search stopped: at what it looked for, or where the bytes
// left are too few for a vector.
struct Vectored {
  std::size_t at;
  bool found;
};

// Whether the mark patterns hold at p (they look kMarkReach bytes on).
template <MarkStarts starts>
bool patternAt(const unsigned char* p) {
  MarkBytes bytes;
  for (std::size_t k = 0; k < kMarkPlaces.size(); ++k) bytes[k] = p[kMarkPlaces[k]];
  return markPatternHolds<starts>(bytes);
}

#if defined(QUIPLETS_X86_SIMD)
bool detectAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
const bool kProcessorHasAvx2 = detectAvx2();
bool haveAvx2 = kProcessorHasAvx2;  // false in tests of the SSE2 searches

// The searches below look at 32 or 16 positions at a time and never load a
// byte at or past `end`; the rest is looked at one position at a time. The
// mark searches are made from the table of the mark patterns
// (marks/mark_patterns.h) at compile time: one comparison per byte a
// pattern tests, unrolled, the same comparisons computed once.

// ---- AVX2: 32 positions at a time

#define QUIPLETS_AVX2 __attribute__((target("avx2"), always_inline))

QUIPLETS_AVX2 inline __m256i bytesAt(const unsigned char* at) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}
QUIPLETS_AVX2 inline __m256i equals(__m256i v, unsigned char c) {
  return _mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(c)));
}

// The positions holding a byte that can start a mark.
template <MarkStarts starts>
QUIPLETS_AVX2 inline __m256i firstByteHits(__m256i v) {
  constexpr auto& first = kMarkFirstBytes<starts>;
  return [&]<std::size_t... I>(std::index_sequence<I...>) QUIPLETS_AVX2 {
    __m256i hit = _mm256_setzero_si256();
    ((hit = _mm256_or_si256(hit, equals(v, first.at[I]))), ...);
    return hit;
  }
  (std::make_index_sequence<first.count>{});
}

// The positions where the test of place k of pattern p holds; `v` holds the
// bytes at that place.
template <std::size_t p, std::size_t k>
QUIPLETS_AVX2 inline __m256i placeHits(__m256i v) {
  constexpr ByteTest test = kMarkPatterns[p].tests[k];
  static_assert(test.count == 1 || test.count == 2);
  __m256i hit = equals(v, test.bytes[0]);
  if constexpr (test.count == 2) hit = _mm256_or_si256(hit, equals(v, test.bytes[1]));
  return hit;
}

// The positions where pattern p holds; bytes[k] holds the bytes at kMarkPlaces[k].
template <std::size_t p>
QUIPLETS_AVX2 inline __m256i patternHolds(const __m256i* bytes) {
  constexpr auto& places = kTestedPlaces<p>;
  return [&]<std::size_t... I>(std::index_sequence<I...>) QUIPLETS_AVX2 {
    __m256i all = _mm256_set1_epi8(-1);
    ((all = _mm256_and_si256(all, placeHits<p, places.at[I]>(bytes[places.at[I]]))), ...);
    return all;
  }
  (std::make_index_sequence<places.count>{});
}

// One bit per position of the 32 from `at` that can start a mark.
template <MarkStarts starts>
QUIPLETS_AVX2 inline std::uint32_t markHits(const unsigned char* at) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(firstByteHits<starts>(bytesAt(at))));
}

// One bit per position of the 32 from `at` where a mark's pattern holds
// (markPatternHolds, 32 positions at once). Reads 32 + kMarkReach bytes from `at`.
template <MarkStarts starts>
QUIPLETS_AVX2 inline std::uint32_t patternHits(const unsigned char* at) {
  constexpr auto& patterns = kMarkingPatterns<starts>;
  return [&]<std::size_t... K, std::size_t... I>(std::index_sequence<K...>, std::index_sequence<I...>) QUIPLETS_AVX2 {
    const __m256i bytes[] = {bytesAt(at + kMarkPlaces[K])...};
    __m256i hit = _mm256_setzero_si256();
    ((hit = _mm256_or_si256(hit, patternHolds<patterns.at[I]>(bytes))), ...);
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(hit));
  }
  (std::make_index_sequence<kMarkPlaces.size()>{}, std::make_index_sequence<patterns.count>{});
}

template <MarkStarts starts>
__attribute__((target("avx2"))) std::size_t markStartAvx2(const unsigned char* data, std::size_t i, std::size_t end) {
  while (i + 64 <= end) {
    std::uint64_t mask =
        markHits<starts>(data + i) | (static_cast<std::uint64_t>(markHits<starts>(data + i + 32)) << 32);
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctzll(mask));
    i += 64;
  }
  while (i + 32 <= end) {
    std::uint32_t mask = markHits<starts>(data + i);
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(mask));
    i += 32;
  }
  return i;
}

template <MarkStarts starts>
__attribute__((target("avx2"))) Vectored markPatternAvx2(const unsigned char* data, std::size_t i, std::size_t end) {
  // Most spans hold no byte that can start a mark; the patterns are tested
  // only where one stands: one at a time where there are few, 32 at a time
  // where there are many (a run of '*' or '-').
  while (i + 64 + kMarkReach <= end) {
    std::uint32_t low = markHits<starts>(data + i);
    std::uint32_t high = markHits<starts>(data + i + 32);
    std::uint64_t found = low | static_cast<std::uint64_t>(high) << 32;
    if (found != 0) {
      if (__builtin_popcountll(found) <= 2) {
        for (; found != 0; found &= found - 1) {
          std::size_t at = i + static_cast<std::size_t>(__builtin_ctzll(found));
          if (patternAt<starts>(data + at)) return {at, true};
        }
      } else {
        std::uint32_t hits = low != 0 ? patternHits<starts>(data + i) : 0;
        if (hits != 0) return {i + static_cast<std::size_t>(__builtin_ctz(hits)), true};
        hits = high != 0 ? patternHits<starts>(data + i + 32) : 0;
        if (hits != 0) return {i + 32 + static_cast<std::size_t>(__builtin_ctz(hits)), true};
      }
    }
    i += 64;
  }
  while (i + 32 + kMarkReach <= end) {
    if (markHits<starts>(data + i) != 0) {
      std::uint32_t hits = patternHits<starts>(data + i);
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

// findLineStartsOf, 32 positions at a time: the set's `N` bytes at
// positions whose byte before is a line end or a blank (from i >= 1), up to
// `most` of them; `i` is left where the search stopped. The positions that
// remain past the last whole vector are looked at through the last 32 bytes
// of the span, when it has so many.
template <std::size_t N>
__attribute__((target("avx2"))) std::size_t lineStartsOfAvx2(const unsigned char* data, std::size_t& i, std::size_t end,
                                                             const unsigned char* bytes, std::uint32_t* out,
                                                             std::size_t most) {
  __m256i wanted[N];
  for (std::size_t k = 0; k < N; ++k) wanted[k] = _mm256_set1_epi8(static_cast<char>(bytes[k]));
  const __m256i lineEnd = _mm256_set1_epi8(static_cast<char>(kLineEnd));
  const __m256i space = _mm256_set1_epi8(' ');
  const __m256i tab = _mm256_set1_epi8('\t');
  auto setHits = [&](std::size_t at) __attribute__((target("avx2"), always_inline)) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at));
    __m256i hit = _mm256_cmpeq_epi8(v, wanted[0]);
    for (std::size_t k = 1; k < N; ++k) hit = _mm256_or_si256(hit, _mm256_cmpeq_epi8(v, wanted[k]));
    return hit;
  };
  // The bytes before are looked at only where the set's bytes stand.
  auto startsAt = [&](std::size_t at, std::uint32_t mask) __attribute__((target("avx2"), always_inline)) {
    __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at - 1));
    __m256i starts = _mm256_or_si256(_mm256_cmpeq_epi8(before, lineEnd),
                                     _mm256_or_si256(_mm256_cmpeq_epi8(before, space), _mm256_cmpeq_epi8(before, tab)));
    return mask & static_cast<std::uint32_t>(_mm256_movemask_epi8(starts));
  };
  auto hitsAt = [&](std::size_t at) __attribute__((target("avx2"), always_inline)) {
    auto mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(setHits(at)));
    return mask == 0 ? mask : startsAt(at, mask);
  };
  std::size_t count = 0;
  auto take = [&](std::uint32_t mask, std::size_t at) {
    for (; mask != 0 && count < most; mask &= mask - 1) {
      out[count++] = static_cast<std::uint32_t>(at + static_cast<std::size_t>(__builtin_ctz(mask)));
    }
  };
  std::size_t at = i;
  // 64 positions a step where the set's bytes are few.
  while (at + 64 <= end) {
    __m256i low = setHits(at);
    __m256i high = setHits(at + 32);
    if (_mm256_testz_si256(_mm256_or_si256(low, high), _mm256_or_si256(low, high)) == 0) {
      take(startsAt(at, static_cast<std::uint32_t>(_mm256_movemask_epi8(low))), at);
      if (count < most) take(startsAt(at + 32, static_cast<std::uint32_t>(_mm256_movemask_epi8(high))), at + 32);
      if (count == most) return count;
    }
    at += 64;
  }
  while (at + 32 <= end) {
    if (std::uint32_t mask = hitsAt(at); mask != 0) {
      take(mask, at);
      if (count == most) return count;
    }
    at += 32;
  }
  if (at < end && end >= 33) {
    std::size_t last = end - 32;
    take(hitsAt(last) >> (at - last), at);
    at = end;
  }
  i = at;
  return count;
}

std::size_t lineStartsOfAvx2(const unsigned char* data, std::size_t& i, std::size_t end, const ByteSet& set,
                             std::uint32_t* out, std::size_t most) {
  const unsigned char* bytes = set.listed();
  switch (set.count()) {
    case 1: return lineStartsOfAvx2<1>(data, i, end, bytes, out, most);
    case 2: return lineStartsOfAvx2<2>(data, i, end, bytes, out, most);
    case 3: return lineStartsOfAvx2<3>(data, i, end, bytes, out, most);
    case 4: return lineStartsOfAvx2<4>(data, i, end, bytes, out, most);
    case 5: return lineStartsOfAvx2<5>(data, i, end, bytes, out, most);
    case 6: return lineStartsOfAvx2<6>(data, i, end, bytes, out, most);
    case 7: return lineStartsOfAvx2<7>(data, i, end, bytes, out, most);
    default: return lineStartsOfAvx2<8>(data, i, end, bytes, out, most);
  }
}

// ---- SSE2: 16 positions at a time

#define QUIPLETS_SSE2 __attribute__((always_inline))

QUIPLETS_SSE2 inline __m128i bytesAt16(const unsigned char* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}
QUIPLETS_SSE2 inline __m128i equals16(__m128i v, unsigned char c) {
  return _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(c)));
}

// firstByteHits, 16 positions at once.
template <MarkStarts starts>
QUIPLETS_SSE2 inline __m128i firstByteHits16(__m128i v) {
  constexpr auto& first = kMarkFirstBytes<starts>;
  return [&]<std::size_t... I>(std::index_sequence<I...>) QUIPLETS_SSE2 {
    __m128i hit = _mm_setzero_si128();
    ((hit = _mm_or_si128(hit, equals16(v, first.at[I]))), ...);
    return hit;
  }
  (std::make_index_sequence<first.count>{});
}

// placeHits, 16 positions at once.
template <std::size_t p, std::size_t k>
QUIPLETS_SSE2 inline __m128i placeHits16(__m128i v) {
  constexpr ByteTest test = kMarkPatterns[p].tests[k];
  static_assert(test.count == 1 || test.count == 2);
  __m128i hit = equals16(v, test.bytes[0]);
  if constexpr (test.count == 2) hit = _mm_or_si128(hit, equals16(v, test.bytes[1]));
  return hit;
}

// patternHolds, 16 positions at once.
template <std::size_t p>
QUIPLETS_SSE2 inline __m128i patternHolds16(const __m128i* bytes) {
  constexpr auto& places = kTestedPlaces<p>;
  return [&]<std::size_t... I>(std::index_sequence<I...>) QUIPLETS_SSE2 {
    __m128i all = _mm_set1_epi8(-1);
    ((all = _mm_and_si128(all, placeHits16<p, places.at[I]>(bytes[places.at[I]]))), ...);
    return all;
  }
  (std::make_index_sequence<places.count>{});
}

// patternHits, 16 positions at once. Reads 16 + kMarkReach bytes from `at`.
template <MarkStarts starts>
QUIPLETS_SSE2 inline unsigned patternHitsSse2(const unsigned char* at) {
  constexpr auto& patterns = kMarkingPatterns<starts>;
  return [&]<std::size_t... K, std::size_t... I>(std::index_sequence<K...>, std::index_sequence<I...>) QUIPLETS_SSE2 {
    const __m128i bytes[] = {bytesAt16(at + kMarkPlaces[K])...};
    __m128i hit = _mm_setzero_si128();
    ((hit = _mm_or_si128(hit, patternHolds16<patterns.at[I]>(bytes))), ...);
    return static_cast<unsigned>(_mm_movemask_epi8(hit));
  }
  (std::make_index_sequence<kMarkPlaces.size()>{}, std::make_index_sequence<patterns.count>{});
}

template <MarkStarts starts>
std::size_t markStartSse2(const unsigned char* data, std::size_t i, std::size_t end) {
  while (i + 16 <= end) {
    auto mask = static_cast<unsigned>(_mm_movemask_epi8(firstByteHits16<starts>(bytesAt16(data + i))));
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(mask));
    i += 16;
  }
  return i;
}

template <MarkStarts starts>
Vectored markPatternSse2(const unsigned char* data, std::size_t i, std::size_t end) {
  while (i + 16 + kMarkReach <= end) {
    unsigned hits = patternHitsSse2<starts>(data + i);
    if (hits != 0) return {i + static_cast<std::size_t>(__builtin_ctz(hits)), true};
    i += 16;
  }
  return {i, false};
}

#undef QUIPLETS_AVX2
#undef QUIPLETS_SSE2
#endif

template <MarkStarts starts>
std::size_t markStart(const unsigned char* data, std::size_t i, std::size_t end) {
#if defined(QUIPLETS_X86_SIMD)
  i = haveAvx2 ? markStartAvx2<starts>(data, i, end) : markStartSse2<starts>(data, i, end);
#endif
  while (i < end && !canStartMark(data[i], starts)) ++i;
  return i < end ? i : end;
}

template <MarkStarts starts>
std::size_t markPattern(const unsigned char* data, std::size_t i, std::size_t end) {
#if defined(QUIPLETS_X86_SIMD)
  Vectored searched = haveAvx2 ? markPatternAvx2<starts>(data, i, end) : markPatternSse2<starts>(data, i, end);
  if (searched.found) return searched.at;
  i = searched.at;
#endif
  // The last positions, whose patterns would look past the end: by the first byte.
  return markStart<starts>(data, i, end);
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
  return starts == MarkStarts::WithFlag ? markPattern<MarkStarts::WithFlag>(data, from, end)
                                        : markPattern<MarkStarts::WithoutFlag>(data, from, end);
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

std::size_t findLineStartsOf(const unsigned char* data, std::size_t from, std::size_t end, const ByteSet& set,
                             std::uint32_t* out, std::size_t most) {
  std::size_t i = from;
  std::size_t count = 0;
  if (i >= end || most == 0) return 0;
  if (i == 0) {
    if (set.has(data[0])) out[count++] = 0;
    i = 1;
  }
#if defined(QUIPLETS_X86_SIMD)
  if (haveAvx2 && set.count() > 0 && set.count() <= ByteSet::kListed && count < most) {
    count += lineStartsOfAvx2(data, i, end, set, out + count, most - count);
  }
#endif
  for (; i < end && count < most; ++i) {
    unsigned char before = data[i - 1];
    if (set.has(data[i]) && (before == kLineEnd || before == ' ' || before == '\t')) {
      out[count++] = static_cast<std::uint32_t>(i);
    }
  }
  return count;
}
