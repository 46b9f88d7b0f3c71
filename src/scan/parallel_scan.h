#pragma once
// The scan of one message file on every processor. The file is cut into
// stretches; threads, the scan's own among them when it has nothing to take,
// each read a stretch of their own and scan it (by chunks, or walked by its
// block counts) into a tally of its own and store its texts; the scan's
// thread takes the tallies in file order into the table's rows, the census
// and the progress marks. What crosses from one stretch to the next is only
// what crosses from one chunk to the next in a scan by one thread: the
// counts, the network id, and the conference search's cursor, which does not
// matter where every number value has one row (the one case scanned so). The
// result is the one-thread scan's, with the same counts, quiplets, progress
// marks and end.
//
// A stretch whose start depends on the one before (a network header's id
// taken over from the chunk before; a block walk's first header) is scanned
// on what is most likely, and scanned again in the scan's thread when the
// stretch before says otherwise; its texts are stored only once that is
// known (parallel_walk.cc says how the walk bounds a guess that fails).

#include <cstdint>

#include "model/conference_table.h"
#include "platform/files.h"
#include "scan/block_walk.h"
#include "scan/chunk_scan.h"
#include "scan/progress_marks.h"
#include "store/quiplet_store.h"

/// Whether the file is scanned on several threads: a regular file of more
/// than one stretch, on more than one processor, with a table whose rows a
/// search finds by the number value (or, for a list, the name) alone.
bool scansInParallel(const RawFile& file, const ChunkScanner& scanner);

/// The number of shards the store is shared out into for a scan on several threads.
std::size_t shardsForParallelScan();

/// The threads a scan on every processor runs on, its own included.
unsigned threadsForScan();

/// Tests: scans on this many threads whatever the processors (1: every file
/// in one thread); 0 gives the processors' number back.
void setScanThreadsForTest(unsigned threads);

/// Scans the file's chunks on every processor into the scanner's table and
/// store, as scanChunk chunk by chunk would, and owes one progress mark per
/// chunk and one for the end. Short of memory it throws std::bad_alloc with
/// the marks written up to the chunk where the store could not grow.
void scanChunksInParallel(ChunkScanner& scanner, RawFile& file, ProgressMarks& marks);

/// Walks the file by its block counts on every processor, as walkStretch
/// stretch by stretch would: counts into the table, texts into the store,
/// figures and census into `figures` and `programs`; one progress mark per
/// 10240 bytes passed and one for the end.
void walkInParallel(const WalkRules& rules, ConferenceTable& table, RawFile& file, QuipletStore& store,
                    WalkFigures& figures, ProgramTally& programs, ProgressMarks& marks);
