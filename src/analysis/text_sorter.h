#pragma once
// The sort of the quiplet store's listing: the arena's texts in ascending
// unsigned byte order. Few texts are sorted whole. More are put in buckets by
// their first two bytes and each bucket is sorted on sixteen bytes at a time
// (past the start all its texts share), runs of equal keys again on the next
// sixteen, with a list of runs instead of recursion. With a second core a
// helper thread sorts the buckets in turn while the listing walks those
// already sorted; the order is the same either way.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <thread>
#include <vector>

#include "analysis/text_arena.h"

/// The listing's order of an arena's texts.
class TextSorter {
 public:
  TextSorter() = default;
  ~TextSorter();  // stops a sort still under way
  TextSorter(const TextSorter&) = delete;
  TextSorter& operator=(const TextSorter&) = delete;

  /// Starts the sort of the arena's `count` texts. The arena must not change
  /// until the sort is finished or stopped.
  void start(const TextArena& arena, std::uint32_t count);

  /// Waits until the order is final beyond `position` and returns how far it
  /// is final; rethrows what ended the helper thread.
  std::uint32_t waitForSorted(std::uint32_t position);

  /// The text at place `index` of the order (final below waitForSorted's answer).
  TextArena::Ref at(std::uint32_t index) const { return order_[index]; }

  /// The sort is done: the helper is joined, the order stays.
  void finish();

  /// Stops a sort under way; its order is not to be used.
  void stop();

  /// Forgets the order (texts have been added since).
  void clear();

 private:
  /// A run of items that agree up to `offset` bytes, to be sorted past them.
  struct Run {
    std::size_t begin, end, offset;
  };
  /// A text's place in a sort: sixteen of its bytes from the run's offset as
  /// two big-endian numbers, zero past its end.
  struct SortItem {
    std::uint64_t high;
    std::uint64_t low;
    TextArena::Ref ref;
    std::uint32_t length;
  };

  void sortWhole();
  void putInBuckets();
  void sortBuckets();
  void sortBucket(std::size_t first, std::size_t count, std::size_t shared);
  std::size_t sharedOffset(const Run& run) const;
  void sortRun(const Run& run);
  void splitEqualKeys(const Run& run);
  void publish(std::uint32_t sorted);

  const TextArena* arena_ = nullptr;
  std::uint32_t count_ = 0;
  std::vector<TextArena::Ref> order_;       // every text, in ascending order once sorted
  std::vector<std::uint32_t> bucketStart_;  // each bucket's first place in order_, and the end
  std::vector<std::uint8_t> bucketShared_;  // the start all texts of a bucket share
  std::vector<SortItem> items_;             // the bucket being sorted
  std::vector<SortItem> scratch_;
  std::vector<Run> runs_;

  std::thread helper_;
  std::atomic<std::uint32_t> sortedUpTo_{0};  // order_ is final below this
  std::atomic<bool> stopHelper_{false};
  std::exception_ptr helperFailure_;
};
