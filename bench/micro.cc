// Micro-benchmarks of the hot operations of a run: count formatting now; the
// chunk scan, the mark recognition and the quiplet store join them in the
// places marked below once those modules have their operations.
//
// Run: build-bench/bench/quiplets_micro (see bench/README.md).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "reports/count_format.h"

namespace {

/// Counts spread over every length of count text, negative ones included.
std::vector<std::int32_t> sampleCounts() {
  std::vector<std::int32_t> counts;
  std::uint32_t x = 12345;
  for (int i = 0; i < 4096; ++i) {
    x = x * 1664525u + 1013904223u;  // a fixed sequence: the same on every run
    const int digits = 1 + i % 10;
    std::int64_t limit = 1;
    for (int d = 0; d < digits; ++d) limit *= 10;
    if (limit > INT32_MAX) limit = INT32_MAX;
    std::int64_t value = static_cast<std::int64_t>(x % static_cast<std::uint32_t>(limit));
    if (i % 7 == 0) value = -value;
    counts.push_back(static_cast<std::int32_t>(value));
  }
  counts.push_back(INT32_MIN);
  counts.push_back(INT32_MAX);
  return counts;
}

/// formatCount over a mix of counts of every length.
void BM_FormatCount(benchmark::State& state) {
  const std::vector<std::int32_t> counts = sampleCounts();
  CountText buffer;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(formatCount(counts[i], buffer));
    benchmark::ClobberMemory();
    if (++i == counts.size()) i = 0;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_FormatCount);

/// formatCount of one fixed count (the table's widest column, 1,234,567,890).
void BM_FormatCountTenDigits(benchmark::State& state) {
  CountText buffer;
  std::int32_t count = 1234567890;
  for (auto _ : state) {
    benchmark::DoNotOptimize(count);
    benchmark::DoNotOptimize(formatCount(count, buffer));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_FormatCountTenDigits);

// ---------------------------------------------------------------------------
// TO ADD when the analysis modules land (nothing is registered for them yet):
//
// BM_ScanChunk: the scan of one 10240-byte chunk (header search, conference
//   row, mark recognition) over chunks cut from a make_messages file, with
//   SetBytesProcessed(10240 per iteration), in normal mode.
//
// BM_RecognizeMark: the mark recognition from the byte after the flag, over
//   the messages of a make_messages chunk, one benchmark per mark kind and one
//   for messages without a mark.
//
// BM_InsertQuipletSorted / BM_InsertQuipletShuffled: insertQuiplet of
//   1,000,000 distinct texts in ascending order and the same texts shuffled
//   with a fixed seed (the goal: sorted within 1.5 x shuffled), the store
//   made fresh outside the timed part of each iteration.
// ---------------------------------------------------------------------------

}  // namespace

BENCHMARK_MAIN();
