// Micro-benchmarks of the hot operations of a run: the scan of one chunk, the
// block walk of a file, the mark recognition, the quiplet store and count
// formatting.
//
// Run: build-bench/bench/quiplets_micro (see bench/README.md). The scan and
// mark benchmarks take their chunks from a small file written by the bench's
// own generator (make_messages, seed 1, 4 MiB) into a temporary directory.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/system.h"
#include "reports/count_format.h"
#include "scan/block_walk.h"
#include "scan/message_scanner.h"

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

// ---- The scan and the mark recognition, on generated messages

/// A make_messages file (seed 1, 4 MiB), generated once per run of the benchmarks.
const std::string& generatedFile() {
  static const std::string bytes = [] {
    char directory[] = "/tmp/quiplets-micro.XXXXXX";
    if (!mkdtemp(directory)) return std::string();
    std::string dir = directory;
    std::string command = std::string(QUIPLETS_MAKE_MESSAGES) + " 1 4 " + dir + " >/dev/null";
    if (std::system(command.c_str()) != 0) return std::string();
    std::ifstream file(dir + "/messages.dat", std::ios::binary);
    // Through rdbuf(): GCC 12 at -O3 takes istreambuf_iterator for a null dereference.
    std::ostringstream text;
    text << file.rdbuf();
    std::string out = std::move(text).str();
    std::remove((dir + "/messages.dat").c_str());
    std::remove((dir + "/control.dat").c_str());
    std::remove(dir.c_str());
    return out;
  }();
  return bytes;
}

/// The chunks of the generated file.
const std::vector<std::vector<unsigned char>>& generatedChunks() {
  static const std::vector<std::vector<unsigned char>> chunks = [] {
    std::vector<std::vector<unsigned char>> out;
    const std::string& bytes = generatedFile();
    for (std::size_t at = 0; at < bytes.size(); at += kChunkSize) {
      std::vector<unsigned char> chunk(kChunkSize, 0);
      std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), at + kChunkSize)), chunk.begin());
      out.push_back(std::move(chunk));
    }
    return out;
  }();
  return chunks;
}

/// A table with a row for every conference below 251 and for the generator's
/// five above 255, so every message counts.
void fillEveryConference(ConferenceTable& table) {
  static const int kAbove255[] = {256, 300, 513, 1000, 1100};
  for (std::size_t i = 0; i < kConferenceRows; ++i) {
    table.row(i).number = std::to_string(i < 251 ? static_cast<int>(i) : kAbove255[i - 251]);
    table.row(i).name = "Conf " + std::to_string(i);
  }
}

/// A memory probe that always reports plenty, so the guard never measures the system.
struct PlentyOfMemory {
  PlentyOfMemory() {
    setMemoryProbe([] { return std::uint64_t{1} << 40; });
  }
  ~PlentyOfMemory() { setMemoryProbe({}); }
};

/// scanChunk over the chunks of the generated file in turn (header search,
/// conference row, mark recognition); range(0) 1 stores the quiplets.
void BM_ScanChunk(benchmark::State& state) {
  const auto& chunks = generatedChunks();
  if (chunks.empty()) {
    state.SkipWithError("make_messages did not run");
    return;
  }
  PlentyOfMemory plenty;
  ConferenceTable table;
  fillEveryConference(table);
  QuipletStore store;
  ChunkScanner scanner(table, {store, state.range(0) != 0});
  std::size_t i = 0;
  for (auto _ : state) {
    scanChunk(scanner, ChunkView{chunks[i].data()});
    if (++i == chunks.size()) i = 0;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kChunkSize));
  benchmark::DoNotOptimize(table.row(0).counts[Counter::Messages]);
}
BENCHMARK(BM_ScanChunk)->Arg(0)->Arg(1)->ArgName("store");

/// The block walk of the whole generated file, from memory, in the stretches
/// of the program (each stretch's tally merged into the table and the store):
/// range(0) 0 without texts (as /u), 1 with the quiplets stored, 2 with the
/// program census too. The bytes are copied through the walk's window, as a
/// file's are read; compare with BM_ScanChunk, which looks at the chunks
/// where they lie.
void BM_WalkBlocks(benchmark::State& state) {
  const std::string& file = generatedFile();
  if (file.empty()) {
    state.SkipWithError("make_messages did not run");
    return;
  }
  PlentyOfMemory plenty;
  ConferenceTable table;
  fillEveryConference(table);
  QuipletStore store;
  MarkLineReader census;
  MemorySource source(file);
  MessageWindow window(source);
  BlockWalk walk(table, {false, state.range(0) != 0, state.range(0) == 2 ? &census : nullptr});
  WalkTally tally;
  constexpr std::uint64_t kStretch = 200 * kChunkSize;
  for (auto _ : state) {
    WalkPosition at;
    while (at.offset < file.size()) {
      at = walk.walkStretch(window, at, at.offset + kStretch, tally);
      tally.programs.clear();
      mergeWalkTally(tally, table, store);
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
  benchmark::DoNotOptimize(table.row(0).counts[Counter::Messages]);
}
BENCHMARK(BM_WalkBlocks)->Arg(0)->Arg(1)->Arg(2)->ArgName("texts");

/// Where a message of a chunk starts its mark search: the byte after its flag.
struct MessageStart {
  const std::vector<unsigned char>* chunk;
  std::size_t start;
};

/// The kinds of message the mark benchmarks tell apart, by the counter raised.
enum class MarkKind { EzReader, QMail, RelayMail, ProDoor, QNet, RelayNet, None, count };

MarkKind kindOf(const ConferenceRecord& before, const ConferenceRecord& after) {
  if (after.counts[Counter::EzReader] != before.counts[Counter::EzReader]) return MarkKind::EzReader;
  if (after.counts[Counter::QMail] != before.counts[Counter::QMail]) return MarkKind::QMail;
  if (after.counts[Counter::RelayMail] != before.counts[Counter::RelayMail]) return MarkKind::RelayMail;
  if (after.counts[Counter::ProDoor] != before.counts[Counter::ProDoor]) return MarkKind::ProDoor;
  if (after.counts[Counter::QNet] != before.counts[Counter::QNet]) return MarkKind::QNet;
  if (after.counts[Counter::RelayNet] != before.counts[Counter::RelayNet]) return MarkKind::RelayNet;
  return MarkKind::None;
}

/// The message starts of the generated chunks, sorted by the mark they carry.
const std::array<std::vector<MessageStart>, static_cast<int>(MarkKind::count)>& messagesByKind() {
  static const auto byKind = [] {
    std::array<std::vector<MessageStart>, static_cast<int>(MarkKind::count)> out;
    QuipletStore store;
    QuipletIntake intake{store, false};
    for (const auto& chunk : generatedChunks()) {
      ChunkView view{chunk.data()};
      for (std::size_t flag = nextHeaderFlag(view, 0); flag < kChunkSize; flag = nextHeaderFlag(view, flag + 1)) {
        ConferenceRecord row;
        MarkAnswer answer = recognizeMark(view, flag + 1, row, intake);
        out[static_cast<int>(kindOf(ConferenceRecord{}, row))].push_back({&chunk, flag + 1});
        if (answer.kind == MarkAnswer::Kind::ChunkDone) break;
      }
    }
    return out;
  }();
  return byKind;
}

/// recognizeMark from the byte after the flag, over the messages of one kind
/// (range(0), a MarkKind), texts not stored.
void BM_RecognizeMark(benchmark::State& state) {
  const auto& messages = messagesByKind()[static_cast<std::size_t>(state.range(0))];
  if (messages.empty()) {
    state.SkipWithError("no such messages in the generated file");
    return;
  }
  QuipletStore store;
  QuipletIntake intake{store, false};
  ConferenceRecord row;
  std::size_t i = 0;
  for (auto _ : state) {
    const MessageStart& m = messages[i];
    benchmark::DoNotOptimize(recognizeMark(ChunkView{m.chunk->data()}, m.start, row, intake));
    if (++i == messages.size()) i = 0;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.SetLabel(std::to_string(messages.size()) + " messages");
}
BENCHMARK(BM_RecognizeMark)
    ->Arg(static_cast<int>(MarkKind::EzReader))
    ->Arg(static_cast<int>(MarkKind::QMail))
    ->Arg(static_cast<int>(MarkKind::RelayMail))
    ->Arg(static_cast<int>(MarkKind::ProDoor))
    ->Arg(static_cast<int>(MarkKind::QNet))
    ->Arg(static_cast<int>(MarkKind::RelayNet))
    ->Arg(static_cast<int>(MarkKind::None))
    ->ArgName("kind");

// ---- The quiplet store

constexpr std::size_t kStoreTexts = 1000000;

/// Texts laid out one after another, as the chunks hold them, so that taking
/// the next text costs no more than in a scan.
struct TextList {
  std::string bytes;
  std::vector<std::string_view> texts;

  explicit TextList(const std::vector<std::string>& from) {
    for (const std::string& t : from) bytes += t;
    std::size_t at = 0;
    for (const std::string& t : from) {
      texts.emplace_back(bytes.data() + at, t.size());
      at += t.size();
    }
  }
};

/// 1,000,000 distinct quiplet-like texts in ascending unsigned byte order.
std::vector<std::string> makeAscendingTexts() {
  static const char* const words[] = {"alien", "battery", "bright", "cable", "cherry", "cloud", "cookie",  "disk",
                                      "duck",  "file",    "game",   "giant", "glove",  "horse", "kitchen", "ladder"};
  std::vector<std::string> out;
  out.reserve(kStoreTexts);
  for (std::size_t i = 0; i < kStoreTexts; ++i) {
    std::string t = "A ";
    std::size_t v = i;
    for (int w = 0; w < 5; ++w, v /= 16) t += std::string(words[v % 16]) + " ";
    t += "is worth " + std::to_string(i % 977) + " in the song.";
    out.push_back(std::move(t));
  }
  std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
  });
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

const TextList& ascendingTexts() {
  static const TextList list(makeAscendingTexts());
  return list;
}

/// The same texts in an order shuffled with a fixed seed.
const TextList& shuffledTexts() {
  static const TextList list = [] {
    std::vector<std::string> texts = makeAscendingTexts();
    std::shuffle(texts.begin(), texts.end(), std::mt19937_64(12345));
    return TextList(texts);
  }();
  return list;
}

/// insertQuiplet of every text into a fresh store (made and freed outside the timing).
void insertAll(benchmark::State& state, const std::vector<std::string_view>& texts) {
  PlentyOfMemory plenty;
  for (auto _ : state) {
    state.PauseTiming();
    auto store = std::make_unique<QuipletStore>();
    state.ResumeTiming();
    for (std::string_view t : texts) {
      if (store->hasRoom()) store->insertQuiplet(t);
    }
    state.PauseTiming();
    benchmark::DoNotOptimize(store->size());
    store.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * texts.size()));
  state.SetLabel(std::to_string(texts.size()) + " distinct texts");
}

/// insertQuiplet of 1,000,000 distinct texts arriving in ascending order.
void BM_InsertQuipletSorted(benchmark::State& state) { insertAll(state, ascendingTexts().texts); }
BENCHMARK(BM_InsertQuipletSorted)->Unit(benchmark::kMillisecond);

/// insertQuiplet of the same texts shuffled.
void BM_InsertQuipletShuffled(benchmark::State& state) { insertAll(state, shuffledTexts().texts); }
BENCHMARK(BM_InsertQuipletShuffled)->Unit(benchmark::kMillisecond);

/// The listing's sort and walk: forEachInOrder over a store of the shuffled texts.
void BM_ListInOrder(benchmark::State& state) {
  PlentyOfMemory plenty;
  std::size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto store = std::make_unique<QuipletStore>();
    for (std::string_view t : shuffledTexts().texts) store->insertQuiplet(t);
    state.ResumeTiming();
    store->forEachInOrder([&](std::string_view text) { bytes += text.size(); });
    state.PauseTiming();
    store.reset();
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * shuffledTexts().texts.size()));
}
BENCHMARK(BM_ListInOrder)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
