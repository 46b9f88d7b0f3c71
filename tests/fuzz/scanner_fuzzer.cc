// The scanner, the mark recognition and the quiplet store over arbitrary
// chunks. The first input byte chooses the rules (list mode, network mode,
// the date filter) and the second the number of rows; the rest is scanned
// twice: once at the start of a chunk and once against its end, so headers
// and marks cut off by the chunk's end are met. Afterwards: the table within
// its rows and fields, no more messages counted than active flags seen, and
// the stored texts distinct, at most 80 characters, in ascending byte order.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "scan/message_scanner.h"

namespace {

void fillTable(ConferenceTable& table, std::size_t rows) {
  table.clear();
  for (std::size_t i = 0; i < rows; ++i) {
    table.row(i).number = std::to_string(i);
    table.row(i).name = "C" + std::to_string(i);
  }
}

std::int64_t countedMessages(const ConferenceTable& table) {
  std::int64_t total = 0;
  for (std::size_t i = 0; i < kConferenceRows; ++i) total += table.row(i).counts[Counter::Messages];
  return total;
}

std::size_t activeFlags(const std::vector<unsigned char>& chunk) {
  ChunkView view{chunk.data()};
  std::size_t flags = 0;
  for (std::size_t at = nextHeaderFlag(view, 0); at < kChunkSize; at = nextHeaderFlag(view, at + 1)) ++flags;
  return flags;
}

void checkStore(QuipletStore& store) {
  std::string previous;
  bool first = true;
  std::uint32_t visited = 0;
  store.forEachInOrder([&](std::string_view text) {
    fuzz::require(text.size() <= QuipletStore::kMaxTextLength, "a quiplet longer than 80 characters");
    if (!first) {
      // Strictly ascending as unsigned bytes: sorted and no text twice.
      int order = std::memcmp(previous.data(), text.data(), std::min(previous.size(), text.size()));
      bool ascending = order < 0 || (order == 0 && previous.size() < text.size());
      fuzz::require(ascending, "quiplets out of order or stored twice");
    }
    previous.assign(text);
    first = false;
    ++visited;
  });
  fuzz::require(visited == store.size(), "the count differs from the texts listed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::uint8_t rules = data[0];
  std::size_t rows = 1 + data[1];
  const std::uint8_t* body = data + 2;
  std::size_t length = std::min(size - 2, kChunkSize);

  static ConferenceTable table;
  fillTable(table, rows);
  auto store = std::make_unique<QuipletStore>();
  ChunkScanner scanner(table, {*store, (rules & 8) == 0});
  scanner.rules.listMode = rules & 1;
  scanner.rules.networkMode = rules & 2;
  scanner.rules.dateFilterOn = rules & 4;
  scanner.rules.dateFilter = DateFilter{true, 6, 15, 94};
  scanner.baseName = "C" + std::to_string(rules % rows);

  // The chunks as the scan reads them: zero past the bytes read.
  std::vector<unsigned char> atStart(kChunkSize, 0);
  std::vector<unsigned char> atEnd(kChunkSize, 0);
  std::memcpy(atStart.data(), body, length);
  std::memcpy(atEnd.data() + (kChunkSize - length), body, length);

  scanChunk(scanner, ChunkView{atStart.data()});
  scanChunk(scanner, ChunkView{atEnd.data()});

  fuzz::checkTable(table);
  fuzz::require(table.usedCount() == rows, "the scan changed the rows");
  fuzz::require(countedMessages(table) <= static_cast<std::int64_t>(activeFlags(atStart) + activeFlags(atEnd)),
                "more messages counted than active flags");
  checkStore(*store);
  if (rules & 8) fuzz::require(store->size() == 0, "texts stored though the run lists none");
  return 0;
}
