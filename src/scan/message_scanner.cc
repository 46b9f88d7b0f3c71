#include "scan/message_scanner.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string_view>

#include "model/dos_path.h"
#include "platform/ascii.h"
#include "platform/break_signal.h"
#include "platform/files.h"
#include "platform/run_end.h"
#include "platform/wrapping.h"
#include "scan/message_source.h"
#include "scan/message_view.h"
#include "scan/parallel_scan.h"
#include "scan/progress_marks.h"

namespace {
// Files are read many chunks at a time; each chunk is then scanned on its own.
constexpr std::size_t kChunksPerRead = 16;
// A regular file is looked at through windows of 200 chunks, a whole number
// of pages (lcm(10240, 4096) is 20480); one window is mapped at a time, so
// the memory the file takes stays the same whatever its size.
constexpr std::size_t kWindowSize = 200 * kChunkSize;
static_assert(kWindowSize % RawFile::kWindowUnit == 0, "windows are whole pages");
// The system copies into a page-aligned buffer several times faster than into
// one that starts inside a cache line.
constexpr std::align_val_t kReadAlignment{4096};
struct AlignedDelete {
  void operator()(unsigned char* p) const { ::operator delete[](p, kReadAlignment); }
};
using ReadBuffer = std::unique_ptr<unsigned char[], AlignedDelete>;

// The scan of a chunk, its progress mark counted and the break tested first.
void scanNextChunk(ChunkScanner& scanner, ProgressMarks& marks, const unsigned char* bytes) {
  marks.owe();
  checkBreak();
  scanChunk(scanner, ChunkView{bytes});
}

// Reads the open file chunk by chunk: one progress mark before each read of
// 10240 bytes (the last read, which brings nothing, included), one break test
// per chunk, every chunk zero past the bytes read.
template <typename Reader>
void scanByReads(ChunkScanner& scanner, Reader& file, unsigned char* buffer, ProgressMarks& marks) {
  constexpr std::size_t kReadSize = kChunksPerRead * kChunkSize;
  for (;;) {
    marks.write();
    std::size_t got = file.read(buffer, kReadSize);
    std::size_t chunks = (got + kChunkSize - 1) / kChunkSize;
    std::memset(buffer + got, 0, chunks * kChunkSize - got);
    for (std::size_t i = 0; i < chunks; ++i) scanNextChunk(scanner, marks, buffer + i * kChunkSize);
    // A short read is the file's end: the read after it would bring nothing.
    if (got < kReadSize) break;
  }
  marks.owe();
  marks.write();
}

// The same through windows onto the file: whole chunks are scanned where they
// lie; the last, short one is copied into the buffer and zero-filled.
void scanByWindows(ChunkScanner& scanner, RawFile& file, unsigned char* buffer, ProgressMarks& marks) {
  for (;;) {
    marks.write();
    const unsigned char* bytes = nullptr;
    std::size_t got = file.mapNext(kWindowSize, bytes);
    for (std::size_t at = 0; at < got; at += kChunkSize) {
      std::size_t left = got - at;
      if (left >= kChunkSize) {
        scanNextChunk(scanner, marks, bytes + at);
      } else {
        std::memcpy(buffer, bytes + at, left);
        std::memset(buffer + left, 0, kChunkSize - left);
        scanNextChunk(scanner, marks, buffer);
      }
    }
    if (got < kWindowSize) break;
  }
  marks.owe();
  marks.write();
}

void scanFile(ChunkScanner& scanner, RawFile& file, unsigned char* buffer, ProgressMarks& marks) {
  // The stretches' tallies of the chunk scan hold a DOS table's rows.
  if (scanner.table.rowCount() <= kConferenceRows && scansInParallel(file, scanner)) {
    scanChunksInParallel(scanner, file, marks);
  } else if (file.windowsPossible()) {
    scanByWindows(scanner, file, buffer, marks);
  } else {
    scanByReads(scanner, file, buffer, marks);
  }
}

// The walk of one file, stretch by stretch, each stretch's tally merged into
// the table, the store and the scan's figures and census before the next one.
// The progress marks are those of a scan by chunks: one per 10240 bytes
// passed and one for the end.
constexpr std::uint64_t kStretchSize = 200 * kChunkSize;

struct Walker {
  BlockWalk walk;
  WalkPosition position;
  WalkTally tally;
};

void walkFile(Walker& walker, MessageSource& source, ConferenceTable& table, QuipletStore& store, ScanState& scan,
              ProgressMarks& marks) {
  MessageWindow window(source);
  walker.position.offset = kBlockSize;
  walker.position.resyncing = false;
  std::uint64_t chunksPassed = 0;
  auto owePassed = [&](std::uint64_t offset) {
    for (std::uint64_t chunks = (offset + kChunkSize - 1) / kChunkSize; chunksPassed < chunks; ++chunksPassed) {
      marks.owe();
    }
  };
  while (walker.position.offset < source.size()) {
    marks.write();
    checkBreak();
    walker.position =
        walker.walk.walkStretch(window, walker.position, walker.position.offset + kStretchSize, walker.tally);
    owePassed(std::min(walker.position.offset, source.size()));
    scan.walk += walker.tally.figures;
    walker.tally.figures = WalkFigures{};
    scan.programs.add(walker.tally.programs);
    walker.tally.programs.clear();
    mergeWalkTally(walker.tally, table, store);
  }
  owePassed(source.size());
  marks.owe();
  marks.write();
}

// True when some chunk of the file holds a header the scan by chunks finds:
// the first such place of the file is always found, as nothing before it
// can pass over it.
template <typename Reader>
bool holdsChunkHeader(Reader& file, unsigned char* buffer) {
  constexpr std::size_t kReadSize = kChunksPerRead * kChunkSize;
  for (;;) {
    checkBreak();
    std::size_t got = file.read(buffer, kReadSize);
    for (std::size_t at = 0; at < got; at += kChunkSize) {
      std::size_t length = std::min(kChunkSize, got - at);
      if (findHeaderFlag(buffer + at, 0, length) < length) return true;
    }
    if (got < kReadSize) return false;
  }
}

// What a walk of the file meets: through a table without rows, so that every
// active message stands in an unlisted conference and no text is read.
WalkFigures surveyOfWalk(MessageSource& source) {
  const ConferenceTable noRows = ConferenceTable::whole({});
  MessageWindow window(source);
  BlockWalk walk(noRows, WalkRules{false, false, nullptr});
  WalkTally tally;
  WalkPosition from;
  for (;;) {
    checkBreak();
    from = walk.walkStretch(window, from, from.offset + kStretchSize, tally);
    if (from.offset >= source.size()) return tally.figures;
  }
}

}  // namespace

bool walkReadsWhatTheScanCannot(const Input& input, const ConferenceTable& scanned, ByteStream* stream) {
  if (input.listMode || input.messageFileCount() != 1) return false;
  if (sumOfUsedRows(scanned)[Counter::Messages] != 0) return false;
  ReadBuffer buffer(new (kReadAlignment) unsigned char[kChunksPerRead * kChunkSize]);
  WalkFigures met;
  if (stream) {
    stream->rewind();
    if (holdsChunkHeader(*stream, buffer.get())) return false;
    stream->rewind();
    StreamSource source(*stream);
    met = surveyOfWalk(source);
  } else {
    RawFile file;
    if (!file.open(input.messageFiles[0].view())) return false;
    if (holdsChunkHeader(file, buffer.get())) return false;
    FileSource source(file);
    met = surveyOfWalk(source);
  }
  std::int64_t messages = met.counted + met.inactive + met.unlisted;
  return messages >= 1 && met.damaged <= messages;
}

void scanMessageFiles(const Options& options, const Plan& plan, const Input& input, const ReportDates& dates,
                      ConferenceTable& table, QuipletStore& store, ScanState& scan, ScanStatus& status,
                      ByteStream* stream) {
  const bool storeTexts = plan.storesTexts;
  ChunkScanner scanner(table, {store, storeTexts});
  scanner.intake.heldBack = true;
  scanner.rules.listMode = input.listMode;
  scanner.rules.networkMode = options.qNetPacket;
  scanner.rules.dateFilterOn = input.listMode && plan.keepsHistory && fileExists(plan.historyPath.view());
  scanner.rules.dateFilter = dates.dateFilter;

  for (std::size_t i = 0; i < table.rowCount(); ++i) table.row(i).scanRow = static_cast<std::uint32_t>(i);
  const bool walking = walksBlocks(plan, input);
  MarkLineReader marks(std::span(options.programMarks.data(), options.programMarkCount));
  const WalkRules walkRules{options.qNetPacket, storeTexts, takesProgramCensus(plan, input) ? &marks : nullptr};
  // The walk in this thread, made when a file is walked so (its look-up is a
  // hub's 65,536 values).
  std::optional<Walker> walker;
  // Threads that scan stretches of a file store into shards of their own.
  // A stream is read by one thread: one shard, one slab of texts at a time.
  if (store.size() == 0) store.useShards(stream ? 1 : shardsForParallelScan());
  scan.walked = walking;

  ReadBuffer buffer(new (kReadAlignment) unsigned char[kChunksPerRead * kChunkSize]);
  if (stream) {
    status.fileStarted(input.messageFiles[0].view());
    ProgressMarks progress(status);
    stream->rewind();
    try {
      if (walking) {
        walker.emplace(Walker{BlockWalk(table, walkRules), {}, {}});
        StreamSource source(*stream);
        walkFile(*walker, source, table, store, scan, progress);
        status.walkEnded(scan.walk);
      } else {
        scanByReads(scanner, *stream, buffer.get(), progress);
      }
    } catch (const std::bad_alloc&) {
      progress.write();
      throw ScanOutOfMemory{0};
    }
    return;
  }
  std::size_t entries = input.messageFileCount();
  for (std::size_t entry = 0; entry < entries; ++entry) {
    std::string_view path = input.messageFiles[entry].view();
    scanner.baseName = splitPath(path).name.view();
    status.fileStarted(path);
    RawFile file;
    if (!file.open(path)) {
      int error = errno;
      std::string message = "Could not find \"" + std::string(path) + "\"";
      if (input.listMode) {
        reportSystemError(message, error);
        continue;
      }
      failRunWithSystemError(message, error);
    }
    scan.lastInputTime = file.modificationTime();
    ProgressMarks progress(status);
    try {
      if (walking && scansInParallel(file, scanner)) {
        walkInParallel(walkRules, table, file, store, scan.walk, scan.programs, progress);
      } else if (walking) {
        if (!walker) walker.emplace(Walker{BlockWalk(table, walkRules), {}, {}});
        FileSource source(file);
        walkFile(*walker, source, table, store, scan, progress);
      } else {
        scanFile(scanner, file, buffer.get(), progress);
      }
    } catch (const std::bad_alloc&) {
      progress.write();
      file.close();
      throw ScanOutOfMemory{entry};
    }
    // Counts of a file that shrank or grew while it was read are no one's.
    if (file.changedSinceOpened()) {
      progress.write();
      file.close();
      std::string message = "\"";
      message.append(path).append("\" changed during the scan\n");
      failRun(message);
    }
    file.close();
  }
  if (walking) status.walkEnded(scan.walk);
}
