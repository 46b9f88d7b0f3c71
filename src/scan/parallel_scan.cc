#include "scan/parallel_scan.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "platform/break_signal.h"
#include "platform/ordered_pipeline.h"
#include "platform/threads.h"
#include "platform/wrapping.h"
#include "scan/message_source.h"
#include "scan/message_view.h"

namespace {

// A stretch of the chunk scan is read in pieces into a buffer that stays in
// the processor's cache; a stretch of several pieces keeps the threads'
// meetings few.
constexpr std::size_t kChunksPerPiece = 16;
constexpr std::size_t kChunkPiece = kChunksPerPiece * kChunkSize;
// A stretch is 4 to 16 pieces: as long as the file gives each thread about
// eight, since every stretch costs the scan's thread a wake-up.
constexpr std::size_t kFewestPiecesPerStretch = 4;
constexpr std::size_t kMostPiecesPerStretch = 16;
constexpr std::size_t kStretchesPerThread = 8;
constexpr std::uint64_t kWalkStretch = 200 * kChunkSize;
constexpr unsigned kMostThreads = 32;
constexpr std::size_t kResultsAheadPerThread = 2;

// The system copies into a page-aligned buffer several times faster than into
// one that starts inside a cache line.
constexpr std::align_val_t kReadAlignment{4096};
struct AlignedDelete {
  void operator()(unsigned char* p) const { ::operator delete[](p, kReadAlignment); }
};
using ReadBuffer = std::unique_ptr<unsigned char[], AlignedDelete>;
ReadBuffer pieceBuffer() { return ReadBuffer(new (kReadAlignment) unsigned char[kChunkPiece]); }

unsigned threadsForTest = 0;

unsigned threadsForScan() {
  return threadsForTest != 0 ? threadsForTest : std::min(kMostThreads, availableProcessors());
}

void addCounts(Counts& into, const Counts& more) {
  for (Counter counter : kAllCounters) into[counter] = wrapAdd(into[counter], more[counter]);
}

// Reads the piece of chunks from `offset`: the chunks read, each zero past
// the bytes the file gave.
std::size_t readChunks(RawFile& file, std::uint64_t offset, unsigned char* buffer, bool quiet) {
  std::size_t got = quiet ? file.readAtQuietly(offset, buffer, kChunkPiece) : file.readAt(offset, buffer, kChunkPiece);
  std::size_t chunks = (got + kChunkSize - 1) / kChunkSize;
  std::memset(buffer + got, 0, chunks * kChunkSize - got);
  return chunks;
}

// ---- The chunk scan's stretches

// What a thread found in a stretch of chunks.
struct ChunkTally {
  std::array<Counts, kConferenceRows> rows{};
  // Network mode: the messages before the stretch's first network header take
  // the id of the stretch before, which the thread does not know: they are
  // counted here, as if that id has a row (as it mostly has).
  Counts incoming;
  bool usedIncoming = false;
  NetworkId lastId;  // the id the stretch leaves, when one of its headers set it
  bool setId = false;
  TakenTexts texts;  // network mode: the texts, stored once the guess is known to hold
  std::size_t chunks = 0;
  std::exception_ptr failure;  // at chunk `chunks - 1`
};

// The thread's sink: the rows a search finds by the value alone, and the
// store's shards under their locks.
class TallySink {
 public:
  TallySink(const ChunkScanner& scanner, const ConferenceIndex& index, std::size_t listRow, bool listFound,
            ChunkTally& tally)
      : scanner_(scanner), index_(index), listRow_(listRow), listFound_(listFound), tally_(tally) {}

  Counts* countsOf(const ChunkView& chunk, std::ptrdiff_t f, const NetworkId& id, bool idSet) {
    if (scanner_.rules.listMode) return listFound_ ? &tally_.rows[listRow_] : nullptr;
    std::int16_t value = 0;
    if (scanner_.rules.networkMode) {
      if (!idSet) {
        tally_.usedIncoming = true;
        return &tally_.incoming;
      }
      value = numberValue(id.view());
    } else {
      value = conferenceNumber(chunk.at(f + 1), chunk.at(f + 2));
    }
    if (!lastKnown_ || value != lastValue_) {
      std::size_t row = 0;
      lastCounts_ = index_.find(value, 0, row) ? &tally_.rows[row] : nullptr;
      lastValue_ = value;
      lastKnown_ = true;
    }
    return lastCounts_;
  }

  void take(std::string_view text) {
    if (!scanner_.intake.storeTexts) return;
    if (!scanner_.intake.store.hasRoom()) throw std::bad_alloc();
    if (scanner_.rules.networkMode) {
      tally_.texts.add(text);
    } else {
      texts_.push_back(text);
      chunkOfText_.push_back(static_cast<std::uint32_t>(tally_.chunks - 1));
    }
  }

  // The texts of the piece read, views of its buffer, go to their shards.
  void storeTexts(QuipletStore& store, std::vector<std::mutex>& locks) {
    const std::size_t n = texts_.size();
    hashes_.resize(n);
    order_.resize(n);
    // The texts by shard, in the order they came within each.
    shardStart_.assign(store.shardCount() + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
      texts_[i] = QuipletStore::kept(texts_[i]);
      hashes_[i] = store.hashOf(texts_[i]);
      ++shardStart_[store.shardOf(hashes_[i]) + 1];
    }
    for (std::size_t k = 0; k + 1 < shardStart_.size(); ++k) shardStart_[k + 1] += shardStart_[k];
    placed_.assign(shardStart_.begin(), shardStart_.end() - 1);
    for (std::size_t i = 0; i < n; ++i) order_[placed_[store.shardOf(hashes_[i])]++] = static_cast<std::uint32_t>(i);
    // The runs of one shard each; a shard another thread holds is passed
    // over and come back to, so that threads do not queue at one lock.
    runs_.clear();
    for (std::size_t shard = 0; shard + 1 < shardStart_.size(); ++shard) {
      if (shardStart_[shard + 1] > shardStart_[shard])
        runs_.push_back({shard, shardStart_[shard], shardStart_[shard + 1]});
    }
    std::size_t left = runs_.size();
    for (std::size_t pass = 0; left > 0; ++pass) {
      for (Run& run : runs_) {
        if (run.begin == run.end) continue;
        std::unique_lock<std::mutex> hold(locks[run.shard], std::defer_lock);
        if (pass < 2) {
          if (!hold.try_lock()) continue;
        } else {
          hold.lock();
        }
        constexpr std::size_t kAhead = 8;  // places asked for ahead of their storing
        for (std::size_t k = run.begin; k < run.end && k < run.begin + kAhead; ++k) {
          store.askForPlace(run.shard, hashes_[order_[k]]);
        }
        for (std::size_t k = run.begin; k < run.end; ++k) {
          if (k + kAhead < run.end) store.askForPlace(run.shard, hashes_[order_[k + kAhead]]);
          try {
            store.insertIntoShard(run.shard, texts_[order_[k]], hashes_[order_[k]]);
          } catch (const std::bad_alloc&) {
            tally_.chunks = chunkOfText_[order_[k]] + 1;
            throw;
          }
        }
        run.begin = run.end;
        --left;
      }
    }
    texts_.clear();
    chunkOfText_.clear();
  }

 private:
  const ChunkScanner& scanner_;
  const ConferenceIndex& index_;
  std::size_t listRow_;
  bool listFound_;
  ChunkTally& tally_;
  // The last conference number and its row's counts (messages of one
  // conference mostly come together).
  bool lastKnown_ = false;
  std::int16_t lastValue_ = 0;
  Counts* lastCounts_ = nullptr;
  std::vector<std::string_view> texts_;
  std::vector<std::uint32_t> chunkOfText_;
  std::vector<std::uint64_t> hashes_;
  std::vector<std::uint32_t> order_;
  std::vector<std::size_t> shardStart_;  // where each shard's texts start in order_
  std::vector<std::size_t> placed_;
  struct Run {
    std::size_t shard, begin, end;
  };
  std::vector<Run> runs_;
};

// Scans the stretch's chunks in the scan's own thread, into the table and
// the store (a guess about the stretch did not hold).
void scanStretchHere(ChunkScanner& scanner, RawFile& file, std::uint64_t offset, std::size_t pieces,
                     unsigned char* buffer) {
  for (std::size_t piece = 0; piece < pieces; ++piece) {
    std::size_t chunks = readChunks(file, offset + piece * kChunkPiece, buffer, false);
    for (std::size_t i = 0; i < chunks; ++i) scanChunk(scanner, ChunkView{buffer + i * kChunkSize});
    if (chunks < kChunksPerPiece) return;
  }
}

void storeTextsHere(QuipletIntake& intake, const TakenTexts& texts) {
  constexpr std::size_t kBatch = 64;
  std::string_view batch[kBatch];
  std::size_t held = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    batch[held++] = texts[i];
    if (held == kBatch) {
      intake.store.insertQuiplets(batch, held);
      held = 0;
    }
  }
  intake.store.insertQuiplets(batch, held);
}

// ---- The block walk's stretches

// What a thread found in a stretch of the walk.
struct WalkResult {
  WalkTally tally;
  std::exception_ptr failure;
  std::uint64_t start = 0;  // the first header the thread's walk took as due
  WalkPosition end;         // where the stretch after it starts
  bool headerless = false;  // no block of the stretch looks like a header: `start` is its end
};

// The first block in [offset, end) that looks like a header, or `end`.
std::uint64_t firstHeaderIn(MessageWindow& window, std::uint64_t offset, std::uint64_t end) {
  while (offset + kBlockSize <= end && !looksLikeHeader(window.bytes(offset, kBlockSize))) offset += kBlockSize;
  return offset + kBlockSize <= end ? offset : end;
}

}  // namespace

void setScanThreadsForTest(unsigned threads) { threadsForTest = threads; }

std::size_t shardsForParallelScan() { return std::min<std::size_t>(128, 8 * std::size_t{threadsForScan()}); }

bool scansInParallel(const RawFile& file, const ChunkScanner& scanner) {
  if (threadsForScan() < 2) return false;
  std::optional<std::uint64_t> size = file.size();
  if (!size || *size <= kChunkPiece) return false;
  if (!scanner.lookup.index().eachValueHasOneRow()) return false;
  if (scanner.rules.listMode) {
    // A list's files find their rows by name: each name once.
    std::set<std::string> names;
    std::size_t searched = std::max<std::size_t>(1, scanner.table.usedCount());
    for (std::size_t i = 0; i < searched; ++i) {
      if (!names.insert(scanner.table.row(i).name.str()).second) return false;
    }
  }
  return true;
}

void scanChunksInParallel(ChunkScanner& scanner, RawFile& file, ProgressMarks& marks) {
  const std::uint64_t size = file.size().value_or(0);
  const unsigned threads = threadsForScan();
  const std::size_t piecesPerStretch =
      std::clamp<std::uint64_t>(size / (std::uint64_t{threads} * kStretchesPerThread * kChunkPiece),
                                kFewestPiecesPerStretch, kMostPiecesPerStretch);
  const std::uint64_t stretchSize = piecesPerStretch * kChunkPiece;
  const std::size_t stretches = static_cast<std::size_t>((size + stretchSize - 1) / stretchSize);
  const ConferenceIndex& index = scanner.lookup.index();
  // A list's file has one row, found by its name.
  bool listFound = false;
  std::size_t listRow = 0;
  if (scanner.rules.listMode) {
    listFound = scanner.lookup.findByName(scanner.baseName.view());
    listRow = scanner.lookup.currentRow();
  }
  std::vector<std::mutex> shardLocks(scanner.intake.store.shardCount());
  std::vector<ReadBuffer> buffers(threads);
  ReadBuffer ownBuffer = pieceBuffer();

  OrderedPipeline<ChunkTally> pipeline(
      stretches, threads, kResultsAheadPerThread * threads,
      [&](unsigned worker, std::size_t stretch, ChunkTally& tally) {
        if (!buffers[worker]) buffers[worker] = pieceBuffer();
        unsigned char* bytes = buffers[worker].get();
        TallySink sink(scanner, index, listRow, listFound, tally);
        try {
          for (std::size_t piece = 0; piece < piecesPerStretch; ++piece) {
            std::size_t chunks = readChunks(file, stretch * stretchSize + piece * kChunkPiece, bytes, true);
            for (std::size_t i = 0; i < chunks; ++i) {
              // The chunk's mark is owed before it is scanned, so a chunk that
              // fails is counted among the chunks passed.
              ++tally.chunks;
              scanHeaders(ChunkView{bytes + i * kChunkSize}, scanner.rules, tally.lastId, tally.setId, sink);
            }
            // The texts are views of the piece's bytes: stored before the next piece.
            sink.storeTexts(scanner.intake.store, shardLocks);
            if (chunks < kChunksPerPiece) break;
          }
        } catch (const std::bad_alloc&) {
          tally.failure = std::current_exception();
        }
      });

  for (std::size_t stretch = 0; stretch < stretches; ++stretch) {
    checkBreak();
    ChunkTally& tally = pipeline.next();
    if (tally.failure) {
      marks.owe(tally.chunks);
      std::rethrow_exception(tally.failure);
    }
    bool scannedHere = false;
    if (tally.usedIncoming) {
      // The messages before the stretch's first network header: the guess
      // holds when the id of the stretch before has a row.
      std::size_t row = 0;
      if (index.find(numberValue(scanner.networkId.view()), 0, row)) {
        addCounts(scanner.table.row(row).counts, tally.incoming);
      } else {
        scanStretchHere(scanner, file, stretch * stretchSize, piecesPerStretch, ownBuffer.get());
        scannedHere = true;
      }
    }
    if (!scannedHere) {
      for (std::size_t row = 0; row < kConferenceRows; ++row) addCounts(scanner.table.row(row).counts, tally.rows[row]);
      storeTextsHere(scanner.intake, tally.texts);
      if (tally.setId) scanner.networkId = tally.lastId;
    }
    marks.owe(tally.chunks);
    pipeline.release();
  }
  pipeline.stop();

  // A file that ends in a whole chunk may have grown since: the scan reads
  // on until a read brings nothing, as the one-thread scan does.
  std::uint64_t offset = std::uint64_t{stretches} * stretchSize;
  if (size % kChunkSize == 0) offset = size;
  while (size % kChunkSize == 0) {
    std::size_t chunks = readChunks(file, offset, ownBuffer.get(), false);
    for (std::size_t i = 0; i < chunks; ++i) {
      marks.owe();
      scanChunk(scanner, ChunkView{ownBuffer.get() + i * kChunkSize});
    }
    if (chunks < kChunksPerPiece) break;
    offset += kChunkPiece;
  }
  if (scanner.intake.heldCount > 0) flushQuiplets(scanner.intake);
  marks.owe();
  marks.write();
}

void walkInParallel(const WalkRules& rules, ConferenceTable& table, RawFile& file, QuipletStore& store,
                    WalkFigures& figures, ProgramTally& programs, ProgressMarks& marks) {
  FileSource mainSource(file);
  MessageWindow mainWindow(mainSource);
  const std::uint64_t size = mainSource.size();
  const std::size_t stretches = static_cast<std::size_t>((size + kWalkStretch - 1) / kWalkStretch);
  const unsigned threads = threadsForScan();

  struct Worker {
    explicit Worker(RawFile& file, const ConferenceTable& table, const WalkRules& rules)
        : source(FileSource::quiet(file)), window(source), walk(table, rules) {}
    FileSource source;
    MessageWindow window;
    BlockWalk walk;
  };
  std::vector<std::unique_ptr<Worker>> workers(threads);
  OrderedPipeline<WalkResult> pipeline(
      stretches, threads, kResultsAheadPerThread * threads, [&](unsigned w, std::size_t stretch, WalkResult& result) {
        if (!workers[w]) workers[w] = std::make_unique<Worker>(file, table, rules);
        Worker& worker = *workers[w];
        // The first stretch starts at block 1; any other at its first block
        // that looks like a header, which is where the walk before most
        // likely arrives. In a stretch without one, the walk before only
        // looks on.
        std::uint64_t begin = stretch * kWalkStretch;
        std::uint64_t end = std::min(begin + kWalkStretch, size);
        result.start = stretch == 0 ? kBlockSize : firstHeaderIn(worker.window, begin, end);
        if (stretch != 0 && result.start + kBlockSize > end) {
          result.start = end;
          result.headerless = true;
          return;
        }
        WalkPosition from;
        from.offset = result.start;
        result.end = worker.walk.walkStretch(worker.window, from, begin + kWalkStretch, result.tally);
      });

  BlockWalk here(table, rules);
  WalkPosition at;
  at.offset = kBlockSize;
  std::uint64_t chunksPassed = 0;
  auto owePassed = [&](std::uint64_t offset) {
    std::uint64_t chunks = (std::min(offset, size) + kChunkSize - 1) / kChunkSize;
    if (chunks > chunksPassed) marks.owe(static_cast<std::size_t>(chunks - chunksPassed));
    chunksPassed = std::max(chunksPassed, chunks);
  };
  WalkTally redone;
  for (std::size_t stretch = 0; stretch < stretches; ++stretch) {
    checkBreak();
    WalkResult& result = pipeline.next();
    if (result.failure) std::rethrow_exception(result.failure);
    const std::uint64_t begin = stretch * kWalkStretch;
    const std::uint64_t end = begin + kWalkStretch;
    // The thread's walk holds when the walk before arrives at its first
    // header: there as due, or resyncing before it (the blocks between look
    // like no header). Arriving as due on a block before it, the walk would
    // meet a damaged place there first. In a stretch without a header, a
    // walk that arrives inside it looks on to its end.
    bool inside = at.offset >= begin && at.offset < result.start;
    bool holds = inside || (!result.headerless && at.offset == result.start);
    WalkTally* tally = &result.tally;
    if (holds) {
      if (inside && !at.resyncing) ++tally->figures.damaged;
      if (result.headerless) {
        at.offset = result.start;
        at.resyncing = true;
      } else {
        at = result.end;
      }
    } else if (at.offset < end) {
      redone = WalkTally{};
      at = here.walkStretch(mainWindow, at, end, redone);
      tally = &redone;
    } else {
      tally = nullptr;  // the walk before passed the whole stretch
    }
    owePassed(at.offset);
    if (tally) {
      figures += tally->figures;
      programs.add(tally->programs);
      mergeWalkTally(*tally, table, store);
    }
    pipeline.release();
  }
  pipeline.stop();
  owePassed(size);
  marks.owe();
  marks.write();
}
