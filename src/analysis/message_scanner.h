#pragma once
// The scan of the message files: every file read once in 10240-byte chunks,
// each message header found by its active flag, counted in its conference's
// row, and its mark handed to the mark recognition.

#include <cstddef>
#include <cstdint>

#include "analysis/block_walk.h"
#include "analysis/chunk_view.h"
#include "analysis/conference_lookup.h"
#include "analysis/mark_recognition.h"
#include "analysis/quiplet_store.h"
#include "model/conference_table.h"
#include "model/report_period.h"
#include "model/run_settings.h"
#include "platform/fixed_text.h"

/// What the scan leaves for the later phases.
struct ScanState {
  std::int64_t lastInputTime = 0;  // time stamp of the message file last opened (for the history file)
  bool walked = false;             // the files were walked by their block counts
  WalkFigures walk;                // what the walk met, for its closing line
  ProgramTally programs;           // the program census, by the rows' places during the scan
};

/// The rules of one scan, fixed before the first file.
struct ScanRules {
  bool listMode = false;
  bool networkMode = false;   // qNetPacket
  bool dateFilterOn = false;  // list mode, cumulative data and an existing history file
  DateFilter dateFilter;      // its year counted from 1900
};

/// The scan's state that carries from chunk to chunk and file to file.
struct ChunkScanner {
  ChunkScanner(ConferenceTable& conferences, QuipletIntake quipletIntake)
      : table(conferences), intake(quipletIntake), lookup(conferences) {}

  ScanRules rules;
  ConferenceTable& table;
  QuipletIntake intake;
  FixedText<4> networkId;   // header bytes 1 to 3 of the last network header
  FixedText<9> baseName;    // list mode: the current file's base name
  ConferenceLookup lookup;  // the table's search, its answers remembered
};

/// Scans one chunk: every header found from position 0 is counted and its mark recognised.
void scanChunk(ChunkScanner& scanner, const ChunkView& chunk);

/// A two-digit message year on the filter's base (years since 1900): 00 to 79
/// are 2000 to 2079, 80 to 99 are 1980 to 1999.
int messageYearSince1900(int twoDigitYear);

/// Thrown by scanMessageFiles when the quiplet store cannot get memory, after
/// the progress marks owed are written and the message file is closed; the
/// driver then aborts the run.
struct ScanOutOfMemory {
  std::size_t messageEntry;  // the entry of messageFiles being scanned
};

/// Scans every entry of settings.messageFiles in order: by chunks, or walked
/// by their block counts (settings.walksBlocks()), with the program census
/// when it is asked for; a walk ends with its closing line on the console. A
/// file that cannot be opened is reported and skipped in list mode and ends
/// the run otherwise. Every row's scanRow is set to its place first.
void scanMessageFiles(const RunSettings& settings, const ReportDates& dates, ConferenceTable& table,
                      QuipletStore& store, ScanState& scan);
