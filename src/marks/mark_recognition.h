#pragma once
// Recognition of the marks that mail readers and doors append to messages:
// the first mark after a message's start raises a reader counter of the
// message's row and, for three readers, gives a quiplet text.
//
// The recognition runs on a view of bytes that reads zero outside itself
// (mark_view.h): a 10240-byte chunk of the default scan, where a byte 0xE1
// is the next header's flag and ends the search, or the text of one message
// of the block walk, where it is a byte like any other. The templates are
// defined in mark_recognition_impl.h and compiled for each view by the scan.

#include <cstddef>
#include <string_view>

#include "marks/mark_patterns.h"
#include "marks/mark_view.h"
#include "model/counts.h"

/// The most bytes of a quiplet text that a mark gives; the rest of its line
/// is dropped.
inline constexpr std::size_t kQuipletTextLength = 80;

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

/// The class of position q: None unless one of the mark patterns holds there
/// (the next header's flag only where View::kFlagEndsSearch).
template <MarkView View>
MarkClass classifyMarkIn(const View& view, std::size_t q);

/// What the mark search of one message found.
struct MarkFinding {
  MarkAnswer answer;
  /// A quiplet was taken: `text` holds its bytes (at most
  /// kQuipletTextLength), a view of the view's bytes, valid until the view
  /// reads again.
  bool taken = false;
  std::string_view text;
};

/// Looks through the view from `start` for the message's mark, raises its
/// counter in `counts` and takes its quiplet text.
template <MarkView View>
MarkFinding findMark(const View& view, std::size_t start, Counts& counts);
