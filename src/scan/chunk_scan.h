#pragma once
// The scan of one 10240-byte chunk: each message header found by its active
// flag, the network id and the list-mode date filter applied, the message
// counted and its mark recognised. Where a message's counts go and where its
// quiplet goes is the sink's: the table's rows and the store for a scan in
// one thread, a stretch's own tally for a scan on several.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "marks/mark_recognition.h"
#include "model/conference_table.h"
#include "model/counts.h"
#include "model/report_period.h"
#include "platform/ascii.h"
#include "platform/fixed_text.h"
#include "scan/chunk_marks.h"
#include "scan/chunk_view.h"
#include "scan/conference_lookup.h"

/// The rules of one scan, fixed before the first file.
struct ScanRules {
  bool listMode = false;
  bool networkMode = false;   // qNetPacket
  bool dateFilterOn = false;  // list mode, cumulative data and an existing history file
  DateFilter dateFilter;      // its year counted from 1900
};

/// The network conference id: header bytes 1 to 3 of the last network header.
using NetworkId = FixedText<4>;

/// A two-digit message year on the filter's base (years since 1900): 00 to 79
/// are 2000 to 2079, 80 to 99 are 1980 to 1999.
int messageYearSince1900(int twoDigitYear);

/// True when the message of the flag at f is older than the filter's date.
bool olderThanFilter(const ChunkView& chunk, std::ptrdiff_t f, const DateFilter& filter);

/// Scans the chunk's headers from position 0. For each header that holds a
/// message, `sink.countsOf(chunk, f, id, idSet)` answers where its counts go
/// (null: the message is not counted); `idSet` is set once a network header
/// sets the id (a scan of several chunks keeps it across them). A taken
/// quiplet goes to `sink.take(text)`, a view of the chunk's bytes.
template <typename Sink>
void scanHeaders(const ChunkView& chunk, const ScanRules& rules, NetworkId& id, bool& idSet, Sink& sink) {
  std::size_t position = 0;
  for (;;) {
    std::size_t flag = nextHeaderFlag(chunk, position);
    if (flag >= kChunkSize) return;
    auto f = static_cast<std::ptrdiff_t>(flag);
    position = flag + 1;
    if (rules.networkMode && f >= 121) {
      char bytes[3] = {static_cast<char>(chunk.at(f - 121)), static_cast<char>(chunk.at(f - 120)),
                       static_cast<char>(chunk.at(f - 119))};
      id.assign(std::string_view(bytes, 3));
      idSet = true;
      if (!isAsciiDigit(chunk.at(f - 114))) continue;
    } else if (rules.dateFilterOn && f >= 110 && olderThanFilter(chunk, f, rules.dateFilter)) {
      continue;
    }
    Counts* counts = sink.countsOf(chunk, f, id, idSet);
    if (!counts) continue;
    counts->raise(Counter::Messages);
    // Headers close together: three spaces and a flag right after this
    // flag end the message's mark search there, without a search.
    if (flag + 4 < kChunkSize && std::memcmp(chunk.data + flag + 1, "   \xE1", 4) == 0) {
      position = flag + 4;
      continue;
    }
    MarkFinding finding = findMark(chunk, flag + 1, *counts);
    if (finding.taken) sink.take(finding.text);
    if (finding.answer.kind == MarkAnswer::Kind::ChunkDone) return;
    position = finding.answer.position;
  }
}

/// The scan's state that carries from chunk to chunk and file to file, for a
/// scan in one thread: the table's rows take the counts, the intake the texts.
struct ChunkScanner {
  ChunkScanner(ConferenceTable& conferences, QuipletIntake quipletIntake)
      : table(conferences), intake(quipletIntake), lookup(conferences) {}

  ScanRules rules;
  ConferenceTable& table;
  QuipletIntake intake;
  NetworkId networkId;      // header bytes 1 to 3 of the last network header
  FixedText<9> baseName;    // list mode: the current file's base name
  ConferenceLookup lookup;  // the table's search and its cursor
};

/// Scans one chunk in one thread: every header found from position 0 is
/// counted in its row and its mark recognised; the texts taken are stored.
void scanChunk(ChunkScanner& scanner, const ChunkView& chunk);
