#include "scan/chunk_scan.h"

namespace {

std::int16_t twoCharValue(const ChunkView& chunk, std::ptrdiff_t at) {
  char text[2] = {static_cast<char>(chunk.at(at)), static_cast<char>(chunk.at(at + 1))};
  return numberValue(std::string_view(text, 2));
}

// The scan in one thread: a message counts in the row the table's search
// finds from where the last one left it; its quiplet goes to the store.
struct TableSink {
  ChunkScanner& scanner;

  Counts* countsOf(const ChunkView& chunk, std::ptrdiff_t f, const NetworkId& id, bool) {
    bool found = false;
    if (scanner.rules.listMode) {
      found = scanner.lookup.findByName(scanner.baseName.view());
    } else if (scanner.rules.networkMode) {
      found = scanner.lookup.findByValue(numberValue(id.view()));
    } else {
      // The two bytes after the flag, low byte first (zero past the chunk's end).
      found = scanner.lookup.findByValue(conferenceNumber(chunk.at(f + 1), chunk.at(f + 2)));
    }
    return found ? &scanner.table.row(scanner.lookup.currentRow()).counts : nullptr;
  }

  void take(std::string_view text) { takeQuiplet(scanner.intake, text); }
};

}  // namespace

int messageYearSince1900(int twoDigitYear) {
  return (twoDigitYear >= 0 && twoDigitYear <= 79) ? twoDigitYear + 100 : twoDigitYear;
}

bool olderThanFilter(const ChunkView& chunk, std::ptrdiff_t f, const DateFilter& filter) {
  int month = twoCharValue(chunk, f - 110);
  int day = twoCharValue(chunk, f - 107);
  int year = messageYearSince1900(twoCharValue(chunk, f - 104));
  if (year != filter.year) return year < filter.year;
  if (month != filter.month) return month < filter.month;
  return day < filter.day;
}

void scanChunk(ChunkScanner& scanner, const ChunkView& chunk) {
  TableSink sink{scanner};
  bool idSet = false;
  scanHeaders(chunk, scanner.rules, scanner.networkId, idSet, sink);
  // The texts held back are views of this chunk: stored before it goes.
  if (scanner.intake.heldCount > 0) flushQuiplets(scanner.intake);
}
