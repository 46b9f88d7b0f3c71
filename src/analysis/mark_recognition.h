#pragma once
// Recognition of the marks that mail readers and doors append to messages:
// the first mark after a message's start raises a reader counter of the
// message's row and, for three readers, gives a quiplet for the store.
//
// The recognition runs on a view of bytes that reads zero outside itself: a
// 10240-byte chunk of the default scan (ChunkView, where a byte 0xE1 is the
// next header's flag and ends the search), or the text of one message of the
// block walk (MessageView, where it is a byte like any other).

#include <array>
#include <cstddef>
#include <string_view>

#include "analysis/chunk_view.h"
#include "store/quiplet_store.h"
#include "model/conference_table.h"

/// How the search goes on after a message's mark search.
struct MarkAnswer {
  enum class Kind {
    ChunkDone,    // the search reached the end of the view
    MarkHandled,  // a mark was counted: header search at `position`
    NextHeader,   // a byte 0xE1 at `position`: header search there (chunks only)
  };
  Kind kind;
  std::size_t position;
};

/// The class a mark position falls into, in the order the classes are tested.
enum class MarkClass { None, EzReader, QMail, RelayMail, ProDoor, QNet, RelayNet, NextHeader };

/// The class of position q: None unless one of the mark patterns holds there
/// (the next header's flag only where View::kFlagEndsSearch).
template <typename View>
MarkClass classifyMarkIn(const View& view, std::size_t q);

/// The class of position q of a chunk.
inline MarkClass classifyMark(const ChunkView& chunk, std::size_t q) { return classifyMarkIn(chunk, q); }

/// What the mark search of one message found.
struct MarkFinding {
  MarkAnswer answer;
  /// A quiplet was taken: `text` holds its bytes (at most 80), a view of the
  /// view's bytes, valid until the view reads again.
  bool taken = false;
  std::string_view text;
};

/// Looks through the view from `start` for the message's mark, raises its
/// counter in `counts` and takes its quiplet text.
template <typename View>
MarkFinding findMark(const View& view, std::size_t start, Counts& counts);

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
