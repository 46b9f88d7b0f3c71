#pragma once
// The mark recognition on the chunks of the default scan: the class of a
// position, and a message's mark counted in its row with its quiplet text
// handed to the store through the scan's intake.

#include <array>
#include <cstddef>
#include <string_view>

#include "marks/mark_recognition.h"
#include "model/conference_table.h"
#include "scan/chunk_view.h"
#include "store/quiplet_store.h"

/// The class of position q of a chunk.
inline MarkClass classifyMark(const ChunkView& chunk, std::size_t q) { return classifyMarkIn(chunk, q); }

/// Where the chunk scan puts the texts it takes.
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

/// Hands a taken quiplet to the intake (when texts are stored). Short of
/// memory, as the memory guard says, it throws std::bad_alloc: the run ends
/// as when an allocation fails, with its own message, before the kernel
/// would kill it.
void takeQuiplet(QuipletIntake& intake, std::string_view text);

/// findMark on a chunk, counted in `row`, the text handed to the intake
/// unless texts are not stored. Throws std::bad_alloc when the store's memory
/// guard says there is no room for it (the scan then aborts the run for lack
/// of memory).
MarkAnswer recognizeMark(const ChunkView& chunk, std::size_t start, ConferenceRecord& row, QuipletIntake& intake);
