#pragma once
// The store of distinct quiplet texts: kept once each in an arena, found
// again through hash tables (one per shard of the hash values, so that
// threads scanning stretches of a file at once can store into different
// shards at the same time), listed in unsigned byte order by a sort that
// gives the tables up; they are built again from the arena should texts
// arrive after a listing. A memory guard says when no more texts may be kept.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "store/memory_guard.h"
#include "store/text_arena.h"
#include "store/text_hash.h"
#include "store/text_sorter.h"
#include "store/text_table.h"

/// Distinct quiplet texts, listed in unsigned byte order.
class QuipletStore {
 public:
  /// The longest text kept; longer texts are cut to it.
  static constexpr std::size_t kMaxTextLength = 80;

  QuipletStore();
  ~QuipletStore();

  /// Shares the hash values out among `shards` tables (before the first
  /// insertion): each shard can then be stored into by one thread at a time,
  /// beside the others.
  void useShards(std::size_t shards);
  std::size_t shardCount() const { return shards_.size(); }

  /// From now on the store counts how often each text is offered (before the
  /// first text only; a run that does not ask for the counts keeps no room for them).
  void countOccurrences() { arena_.keepCounts(); }

  /// The text as the store keeps it: cut to 80 characters.
  static std::string_view kept(std::string_view text) { return text.substr(0, kMaxTextLength); }
  /// The keyed hash of a kept text.
  std::uint64_t hashOf(std::string_view keptText) const { return hash_(keptText); }
  /// The shard of a hash.
  std::size_t shardOf(std::uint64_t hash) const {
    return static_cast<std::size_t>(((hash >> 32) * shards_.size()) >> 32);
  }

  /// Stores a kept text in its shard (`hash` is its hashOf) when it is not
  /// there yet; one thread at a time per shard. Throws std::bad_alloc when
  /// memory for it cannot be had (the caller aborts the run).
  void insertIntoShard(std::size_t shard, std::string_view keptText, std::uint64_t hash);
  /// Asks for the place in its shard's table of a text about to be stored
  /// (a prefetch), by the thread that holds the shard.
  void askForPlace(std::size_t shard, std::uint64_t hash) const { shards_[shard]->table.askFor(hash); }

  /// Stores the text when it is not there yet (from one thread).
  void insertQuiplet(std::string_view text);

  /// insertQuiplet of each of `count` texts in turn; their places in the
  /// tables are asked for first, all together, so that the memory is waited
  /// for once for them all.
  void insertQuiplets(const std::string_view* texts, std::size_t count);

  /// Stores every text of `other` (another store, that no thread stores into
  /// any more) as often as `other` was offered it, as if the texts had been
  /// offered here. Throws std::bad_alloc as the insertions do.
  void absorb(const QuipletStore& other);

  /// The memory guard: true while the memory the process may still take
  /// exceeds the reserve Linux keeps; from any thread.
  bool hasRoom() { return guard_.hasRoom(bytesHeld()); }

  /// The number of distinct texts (a 32-bit count), once no thread stores.
  std::uint32_t size() const;

  /// Calls `visit(text)` with every text in ascending unsigned byte order, or
  /// `visit(text, occurrences)` when the store counts occurrences and the
  /// visit takes them.
  template <typename Visit>
  void forEachInOrder(Visit&& visit);

  /// A run of places of the listing's order, every one final.
  class OrderedRun {
   public:
    std::uint32_t size() const { return end_ - begin_; }
    /// Calls `visit(text)` with the run's texts in order.
    template <typename Visit>
    void forEach(Visit&& visit) const;

   private:
    friend class QuipletStore;
    OrderedRun(const QuipletStore& store, std::uint32_t begin, std::uint32_t end)
        : store_(store), begin_(begin), end_(end) {}
    const QuipletStore& store_;
    std::uint32_t begin_;
    std::uint32_t end_;
  };
  /// Formats one run into bytes of its own (on any thread).
  using RunFormat = std::function<void(const OrderedRun& run, std::string& bytes)>;
  /// Takes the bytes of the runs, in order (on the calling thread).
  using RunWrite = std::function<void(std::string_view bytes)>;

  /// Lists every text in ascending order, as forEachInOrder does, in runs of
  /// places: each run is formatted as soon as the sort has made it final, on
  /// several threads, and the runs' bytes are written in order. A failure of
  /// the sort or of a format is rethrown here.
  void forEachRunInOrder(const RunFormat& format, const RunWrite& write);

  /// Tests: the arena and the tables refuse to grow past this many bytes (std::bad_alloc).
  void limitBytesForTest(std::size_t bytes);

 private:
  /// One shard: its table and its place in the arena.
  struct Shard {
    explicit Shard(TextArena& arena) : writer(arena) {}
    TextTable table;
    TextArena::Writer writer;
    std::uint32_t texts = 0;  // the distinct texts of the shard
  };

  std::size_t bytesHeld() const { return arena_.bytesHeld() + tableBytes_.load(std::memory_order_relaxed); }
  void buildTablesAgain();
  void startListing();

  TextHash hash_;
  TextArena arena_;
  std::vector<std::unique_ptr<Shard>> shards_;
  TextSorter sorter_;
  MemoryGuard guard_;
  std::atomic<std::size_t> tableBytes_{0};  // the shards' tables together, kept by their inserters
  bool sorted_ = false;                     // the sorter's order holds every text
  bool released_ = false;                   // the tables were given up for a listing
  std::size_t byteLimit_ = SIZE_MAX;
};

template <typename Visit>
void QuipletStore::OrderedRun::forEach(Visit&& visit) const {
  constexpr std::uint32_t kAhead = 8;  // the texts lie scattered in the arena: ask for one a few places ahead
  const TextArena& arena = store_.arena_;
  for (std::uint32_t i = begin_; i < end_; ++i) {
    if (i + kAhead < end_) arena.askFor(store_.sorter_.at(i + kAhead));
    visit(arena.textAt(store_.sorter_.at(i)));
  }
}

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
  const std::uint32_t count = size();
  std::uint32_t sorted = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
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
