#pragma once
// Recognition of the marks that mail readers and doors append to messages:
// the first mark after a message's active flag raises a reader counter of the
// message's row and, for three readers, gives a quiplet for the store.

#include <array>
#include <cstddef>
#include <string_view>

#include "analysis/chunk_view.h"
#include "analysis/quiplet_store.h"
#include "model/conference_table.h"

/// How the scan of the chunk goes on after a message's mark search.
struct MarkAnswer {
  enum class Kind {
    ChunkDone,    // the search reached the chunk's end
    MarkHandled,  // a mark was counted: header search at `position`
    NextHeader,   // a byte 0xE1 at `position`: header search there
  };
  Kind kind;
  std::size_t position;
};

/// The class a mark position falls into, in the order the classes are tested.
enum class MarkClass { None, EzReader, QMail, RelayMail, ProDoor, QNet, RelayNet, NextHeader };

/// The class of position q: None unless one of the ten mark patterns holds there.
MarkClass classifyMark(const ChunkView& chunk, std::size_t q);

/// Where the mark recognition puts the texts it takes.
struct QuipletIntake {
  QuipletStore& store;
  bool storeTexts;  // off with usageOnly, barChartOnly or tableOnly, unless JSON or HTML lists them
  /// The scan holds the texts of a chunk back and stores them together at the
  /// chunk's end (flushQuiplets), so the store can look for all their places
  /// at once; the texts are views of the chunk's bytes.
  bool heldBack = false;
  std::array<std::string_view, 64> held{};
  std::size_t heldCount = 0;
};

/// Stores the texts held back.
void flushQuiplets(QuipletIntake& intake);

/// Looks through the message from `start` (the byte after its flag) for its
/// mark, counts it in `row` and hands a taken quiplet to the intake. Throws
/// std::bad_alloc when the store's memory guard says there is no room for it
/// (the scan then aborts the run for lack of memory).
MarkAnswer recognizeMark(const ChunkView& chunk, std::size_t start, ConferenceRecord& row, QuipletIntake& intake);
