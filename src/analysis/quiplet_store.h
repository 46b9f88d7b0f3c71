#pragma once
// The store of distinct quiplet texts: kept once each in an arena, found
// again through a hash table, listed in unsigned byte order by a sort that
// gives the table up; the table is built again from the arena should texts
// arrive after a listing. A memory guard says when no more texts may be kept.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "analysis/memory_guard.h"
#include "analysis/text_arena.h"
#include "analysis/text_sorter.h"
#include "analysis/text_table.h"

/// Distinct quiplet texts, listed in unsigned byte order.
class QuipletStore {
 public:
  /// The longest text kept; longer texts are cut to it.
  static constexpr std::size_t kMaxTextLength = 80;

  /// Stores the text when it is not there yet. Throws std::bad_alloc when
  /// memory for it cannot be had (the caller aborts the run).
  void insertQuiplet(std::string_view text);

  /// insertQuiplet of each of `count` texts in turn; their places in the
  /// table are asked for first, all together, so that the memory is waited
  /// for once for them all.
  void insertQuiplets(const std::string_view* texts, std::size_t count);

  /// The memory guard: true while the memory the process may still take
  /// exceeds the reserve Linux keeps.
  bool hasRoom() { return guard_.hasRoom(arena_.bytesHeld() + table_.bytesHeld()); }

  /// From now on the store counts how often each text is offered (before the
  /// first text only; a run that does not ask for the counts keeps no room for them).
  void countOccurrences() { arena_.keepCounts(); }

  /// The number of distinct texts (a 32-bit count).
  std::uint32_t size() const { return count_; }

  /// Calls `visit(text)` with every text in ascending unsigned byte order, or
  /// `visit(text, occurrences)` when the store counts occurrences and the
  /// visit takes them.
  template <typename Visit>
  void forEachInOrder(Visit&& visit);

  /// Tests: the arena and the table refuse to grow past this many bytes (std::bad_alloc).
  void limitBytesForTest(std::size_t bytes);

 private:
  void insertHashed(std::string_view text, std::uint64_t hash);
  void startListing();

  TextArena arena_;
  TextTable table_;
  TextSorter sorter_;
  MemoryGuard guard_;
  std::uint32_t count_ = 0;
  bool sorted_ = false;  // the sorter's order holds every text
  std::size_t byteLimit_ = SIZE_MAX;
};

template <typename Visit>
void QuipletStore::forEachInOrder(Visit&& visit) {
  startListing();
  // A visit that leaves by an exception stops the sort; the next listing sorts again.
  struct StopOnLeaving {
    QuipletStore& store;
    ~StopOnLeaving() {
      if (!store.sorted_) store.sorter_.stop();
    }
  } stopOnLeaving{*this};
  constexpr std::uint32_t kAhead = 8;  // the texts lie scattered in the arena: ask for one a few places ahead
  std::uint32_t sorted = 0;
  for (std::uint32_t i = 0; i < count_; ++i) {
    if (i >= sorted) sorted = sorter_.waitForSorted(i);
    if (i + kAhead < sorted) arena_.askFor(sorter_.at(i + kAhead));
    if constexpr (std::is_invocable_v<Visit, std::string_view, std::uint32_t>) {
      TextArena::Ref ref = sorter_.at(i);
      visit(arena_.textAt(ref), arena_.keepsCounts() ? arena_.countAt(ref) : 0u);
    } else {
      visit(arena_.textAt(sorter_.at(i)));
    }
  }
  sorter_.finish();
  sorted_ = true;
}
