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
#include "scan/staged_texts.h"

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
      staged_.add(text);
      chunkOfText_.push_back(static_cast<std::uint32_t>(tally_.chunks - 1));
    }
  }

  // The texts of the piece read, views of its buffer, go to their shards.
  void storeTexts(QuipletStore& store, ShardLocks& locks) {
    try {
      staged_.store(store, locks);
    } catch (const std::bad_alloc&) {
      tally_.chunks = chunkOfText_[staged_.failedAt()] + 1;
      chunkOfText_.clear();
      throw;
    }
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
  StagedTexts staged_;
  std::vector<std::uint32_t> chunkOfText_;  // the chunk of each text staged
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

}  // namespace

void setScanThreadsForTest(unsigned threads) { threadsForTest = threads; }

unsigned threadsForScan() {
  return threadsForTest != 0 ? threadsForTest : std::min(kMostThreads, availableProcessors());
}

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
  ShardLocks shardLocks(scanner.intake.store.shardCount());
  std::vector<ReadBuffer> buffers(threads);
  ReadBuffer ownBuffer = pieceBuffer();

  // The taker helps: with it, as many threads as processors.
  OrderedPipeline<ChunkTally> pipeline(
      stretches, threads - 1, kResultsAheadPerThread * threads,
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
      },
      TakerWork::Helps);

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
