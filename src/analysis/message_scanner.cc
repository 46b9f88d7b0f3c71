#include "analysis/message_scanner.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "console/console.h"
#include "model/dos_path.h"
#include "platform/ascii.h"
#include "platform/break_signal.h"
#include "platform/files.h"
#include "platform/run_end.h"
#include "platform/wrapping.h"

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

std::int16_t twoCharValue(const ChunkView& chunk, std::ptrdiff_t at) {
  char text[2] = {static_cast<char>(chunk.at(at)), static_cast<char>(chunk.at(at + 1))};
  return numberValue(std::string_view(text, 2));
}

// True when the message of the flag at f is older than the filter's date.
bool olderThanFilter(const ChunkView& chunk, std::ptrdiff_t f, const DateFilter& filter) {
  int month = twoCharValue(chunk, f - 110);
  int day = twoCharValue(chunk, f - 107);
  int year = messageYearSince1900(twoCharValue(chunk, f - 104));
  if (year != filter.year) return year < filter.year;
  if (month != filter.month) return month < filter.month;
  return day < filter.day;
}

bool findConference(ChunkScanner& scanner, const ChunkView& chunk, std::ptrdiff_t f) {
  if (scanner.rules.listMode) return scanner.lookup.findByName(scanner.baseName.view());
  if (scanner.rules.networkMode) return scanner.lookup.findByValue(numberValue(scanner.networkId.view()));
  return scanner.lookup.findByNumber(chunk.at(f + 1));
}
}  // namespace

namespace {
void scanHeaders(ChunkScanner& scanner, const ChunkView& chunk);
}  // namespace

int messageYearSince1900(int twoDigitYear) {
  return (twoDigitYear >= 0 && twoDigitYear <= 79) ? twoDigitYear + 100 : twoDigitYear;
}

void scanChunk(ChunkScanner& scanner, const ChunkView& chunk) {
  scanHeaders(scanner, chunk);
  // The texts held back are views of this chunk: stored before it goes.
  if (scanner.intake.heldCount > 0) flushQuiplets(scanner.intake);
}

namespace {
void scanHeaders(ChunkScanner& scanner, const ChunkView& chunk) {
  std::size_t position = 0;
  for (;;) {
    std::size_t flag = nextHeaderFlag(chunk, position);
    if (flag >= kChunkSize) return;
    auto f = static_cast<std::ptrdiff_t>(flag);
    position = flag + 1;
    if (scanner.rules.networkMode && f >= 121) {
      char id[3] = {static_cast<char>(chunk.at(f - 121)), static_cast<char>(chunk.at(f - 120)),
                    static_cast<char>(chunk.at(f - 119))};
      scanner.networkId.assign(std::string_view(id, 3));
      if (!isAsciiDigit(chunk.at(f - 114))) continue;
    } else if (scanner.rules.dateFilterOn && f >= 110 && olderThanFilter(chunk, f, scanner.rules.dateFilter)) {
      continue;
    }
    if (!findConference(scanner, chunk, f)) continue;
    ConferenceRecord& row = scanner.table.row(scanner.lookup.currentRow());
    row.counts.raise(Counter::Messages);
    MarkAnswer answer = recognizeMark(chunk, flag + 1, row, scanner.intake);
    if (answer.kind == MarkAnswer::Kind::ChunkDone) return;
    position = answer.position;
  }
}
}  // namespace

namespace {
// The progress marks, one per chunk. They are owed as the chunks go and
// written sixteen at a time, before each read and before the out-of-memory
// abort, so the console shows what one write per chunk would have shown, at
// a fraction of the cost. (A break, which the console handles before it
// writes, may find up to fifteen marks still owed.)
class ProgressMarks {
 public:
  static constexpr std::size_t kBatch = 16;
  explicit ProgressMarks(Console& screen) : screen_(screen) {}
  void owe() {
    if (++owed_ >= kBatch) write();
  }
  void write() {
    static constexpr char kDots[] = "................................................................";
    while (owed_ > 0) {
      std::size_t n = owed_ < sizeof kDots - 1 ? owed_ : sizeof kDots - 1;
      screen_.write(std::string_view(kDots, n));
      owed_ -= n;
    }
  }

 private:
  Console& screen_;
  std::size_t owed_ = 0;
};

// The scan of a chunk, its progress mark counted and the break tested first.
void scanNextChunk(ChunkScanner& scanner, ProgressMarks& marks, const unsigned char* bytes) {
  marks.owe();
  checkBreak();
  scanChunk(scanner, ChunkView{bytes});
}

// Reads the open file chunk by chunk: one progress mark before each read of
// 10240 bytes (the last read, which brings nothing, included), one break test
// per chunk, every chunk zero past the bytes read.
void scanByReads(ChunkScanner& scanner, RawFile& file, unsigned char* buffer, ProgressMarks& marks) {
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
  if (file.windowsPossible()) {
    scanByWindows(scanner, file, buffer, marks);
  } else {
    scanByReads(scanner, file, buffer, marks);
  }
}
}  // namespace

void scanMessageFiles(const RunSettings& settings, const ReportDates& dates, ConferenceTable& table,
                      QuipletStore& store, ScanState& scan) {
  bool storeTexts =
      (!settings.usageOnly && !settings.barChartOnly && !settings.tableOnly) || settings.exportsQuiplets();
  ChunkScanner scanner(table, {store, storeTexts});
  scanner.intake.heldBack = true;
  scanner.rules.listMode = settings.listMode;
  scanner.rules.networkMode = settings.qNetPacket;
  scanner.rules.dateFilterOn = settings.listMode && settings.cumulativeData && fileExists(settings.saveFileName.view());
  scanner.rules.dateFilter = dates.dateFilter;

  ReadBuffer buffer(new (kReadAlignment) unsigned char[kChunksPerRead * kChunkSize]);
  Console& screen = console();
  std::size_t entries = settings.messageFileCount();
  for (std::size_t entry = 0; entry < entries; ++entry) {
    std::string_view path = settings.messageFiles[entry].view();
    scanner.baseName = splitPath(path).name.view();
    if (settings.screenColor && !settings.toFile()) screen.setTextAttribute(attr::kLightRedOnBlue);
    if (!settings.toFile()) screen.print("\r\nSearching \"%s\" for Quiplets", settings.messageFiles[entry].c_str());
    RawFile file;
    if (!file.open(path)) {
      int error = errno;
      std::string message = "Could not find \"" + std::string(path) + "\"";
      if (settings.listMode) {
        reportSystemError(message, error);
        continue;
      }
      failRunWithSystemError(message, error);
    }
    scan.lastInputTime = file.modificationTime();
    ProgressMarks marks(screen);
    try {
      scanFile(scanner, file, buffer.get(), marks);
    } catch (const std::bad_alloc&) {
      marks.write();
      file.close();
      throw ScanOutOfMemory{entry};
    }
    file.close();
  }
}
