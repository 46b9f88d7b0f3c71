#pragma once
// The store of distinct quiplet texts. Texts are kept once each in an arena of
// large blocks, one length byte and the bytes, and found again through an
// open-addressing hash table whose slots carry seven bits of each text's hash,
// so most probes never touch the arena; an insertion costs the same whatever
// the order of arrival. The listing gives the table up, sorts the distinct
// texts once, in unsigned byte order, and the table is built again from the
// arena should texts arrive after it.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/large_memory.h"

/// Distinct quiplet texts, listed in unsigned byte order.
class QuipletStore {
 public:
  /// The longest text kept; longer texts are cut to it.
  static constexpr std::size_t kMaxTextLength = 80;
  /// The free memory at or below which texts are no longer stored.
  static constexpr std::uint64_t kMemoryReserve = 4000;

  QuipletStore();
  ~QuipletStore();  // stops a sort still under way
  QuipletStore(const QuipletStore&) = delete;
  QuipletStore& operator=(const QuipletStore&) = delete;

  /// Stores the text when it is not there yet. Throws std::bad_alloc when
  /// memory for it cannot be had (the caller aborts the run).
  void insertQuiplet(std::string_view text);

  /// insertQuiplet of each of `count` texts in turn; their places in the
  /// table are looked for first, all together, so that the memory is asked
  /// for once for them all.
  void insertQuiplets(const std::string_view* texts, std::size_t count);

  /// The memory guard: true while the free memory exceeds 4000 bytes. The
  /// measure is taken on the first call, after each growth of the store and
  /// every 1024 calls in between, because measuring is slow.
  bool hasRoom();

  /// The number of distinct texts (a 32-bit count).
  std::uint32_t size() const { return count_; }

  /// Calls `visit` with every text in ascending unsigned byte order.
  template <typename Visit>
  void forEachInOrder(Visit&& visit);

  /// Tests: the arena and the table refuse to grow past this many bytes (std::bad_alloc).
  void limitBytesForTest(std::size_t bytes) { byteLimit_ = bytes; }

 private:
  using Ref = std::uint32_t;                                  // position of a text's entry in the arena, plus one
  static constexpr std::size_t kBlockSize = kLargeBlockUnit;  // the room of a reference's block
  // The first block is small and from the ordinary heap, so a store that
  // stays small costs little; the blocks after it are huge pages.
  static constexpr std::size_t kFirstBlockSize = std::size_t{64} << 10;

  const unsigned char* entryAt(Ref ref) const;
  std::string_view textAt(Ref ref) const;
  void askForText(Ref ref) const;  // a prefetch of the text's entry
  Ref storeText(std::string_view text);
  void insertHashed(std::string_view text, std::uint64_t hash);
  void rebuildTable(std::size_t slots);
  void placeInTable(Ref ref, std::uint64_t hash);
  template <typename Visit>
  void forEachStored(Visit&& visit) const;
  void sortFewTexts();
  void putInBuckets();
  void sortBuckets();
  void startSorting();
  std::uint32_t waitForSorted(std::uint32_t position);
  void finishSorting();
  void stopSorting();
  bool measureMemory();

  // The arena: blocks of kBlockSize bytes, each entry a length byte and the text.
  std::vector<LargeBlock> blocks_;
  std::vector<std::uint32_t> blockEnds_;  // bytes used in each block
  std::size_t lastBlockSize_ = 0;         // bytes the last block can hold
  std::size_t bytesHeld_ = 0;

  // The table: a power of two of slots, at most seven eighths in use; none while listed.
  std::unique_ptr<std::uint8_t[]> tags_;  // 0: empty; else 0x80 and seven bits of the hash
  std::unique_ptr<Ref[]> refs_;
  std::size_t slots_ = 0;

  std::vector<Ref> order_;  // after a listing: every text in ascending order

  // The sort for a listing, by buckets of the texts' first two bytes. With a
  // second core a helper thread sorts the buckets in turn while the listing
  // walks those already sorted; the order is the same either way.
  std::vector<std::uint32_t> bucketStart_;  // each bucket's first place in order_, and the end
  std::vector<std::uint8_t> bucketShared_;  // the start all texts of a bucket share
  std::thread sorter_;
  std::atomic<std::uint32_t> sortedUpTo_{0};  // order_ is final below this
  std::atomic<bool> stopSorter_{false};
  std::exception_ptr sorterFailure_;
  bool listed_ = false;
  std::uint32_t count_ = 0;
  std::size_t byteLimit_ = SIZE_MAX;
  bool roomKnown_ = false;
  bool room_ = true;
  std::uint32_t callsSinceMeasure_ = 0;
};

template <typename Visit>
void QuipletStore::forEachInOrder(Visit&& visit) {
  startSorting();
  // A visit that leaves by an exception stops the sort; the next listing sorts again.
  struct StopOnLeaving {
    QuipletStore& store;
    ~StopOnLeaving() { store.stopSorting(); }
  } stopOnLeaving{*this};
  constexpr std::uint32_t kAhead = 8;  // the texts lie scattered in the arena: ask for one a few places ahead
  std::uint32_t sorted = 0;
  for (std::uint32_t i = 0; i < count_; ++i) {
    if (i >= sorted) sorted = waitForSorted(i);
    if (i + kAhead < sorted) __builtin_prefetch(entryAt(order_[i + kAhead]));
    visit(textAt(order_[i]));
  }
  finishSorting();
}
