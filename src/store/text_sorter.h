#pragma once
// The sort of the quiplet store's listing: the arena's texts in ascending
// unsigned byte order, on every processor while the listing walks what is
// already in place. The texts are put in buckets by their first two bytes
// (the arena read slab by slab, the slabs shared out among the threads),
// each text with a key of its eight bytes past the start its bucket's texts
// share. The buckets are sorted in order, each by the first thread free: a
// bucket of more than a few thousand texts is split in place by its keys'
// bytes (taking new keys past its texts' shared start when they are used
// up), and the pieces go to the free threads too; a range of a few thousand
// is sorted on its keys, runs of equal keys again on the texts' next eight
// bytes. Every final order is decided by the texts themselves, so any bytes
// (zero bytes among them) sort right. Beside the order, a count for each run
// of 1024 places says which are final.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "store/text_arena.h"

/// The listing's order of an arena's texts.
class TextSorter {
 public:
  TextSorter();
  ~TextSorter();  // stops a sort still under way
  TextSorter(const TextSorter&) = delete;
  TextSorter& operator=(const TextSorter&) = delete;

  /// Starts the sort of the arena's `count` texts. The arena must not change
  /// until the sort is finished or stopped.
  void start(const TextArena& arena, std::uint32_t count);

  /// Waits until the place `position` is final and returns a place up to
  /// which (not included) every place is final; rethrows what ended a helper thread.
  std::uint32_t waitForSorted(std::uint32_t position);

  /// Waits until every place in [begin, end) is final, from any thread;
  /// false when the sort ended without them (a helper failed, or the sort
  /// was stopped): waitForSorted then says why.
  bool waitUntilFinal(std::uint32_t begin, std::uint32_t end);

  /// The text at place `index` of the order (final below waitForSorted's answer).
  TextArena::Ref at(std::uint32_t index) const { return order_[index]; }

  /// The sort is done: the helpers are joined, the order stays.
  void finish();

  /// Stops a sort under way; its order is not to be used.
  void stop();

  /// Forgets the order (texts have been added since).
  void clear();

 private:
  /// Places [begin, end) of the order, whose texts agree on their first
  /// `offset` bytes (zero past a text's end), still to be sorted. Where
  /// `keyBytes` is not 0, keys_ holds for each place the text's bytes from
  /// `offset` on, that many in the key's highest bytes.
  struct Task {
    std::uint32_t begin;
    std::uint32_t end;
    std::uint32_t offset;
    std::uint32_t keyBytes;
  };
  struct Bucketing;

  void runHelper(unsigned helper);
  void bucket(unsigned helper);
  // The next task, once there is one; false when none is left and none
  // under way could add one (or the sort stops).
  bool nextTask(Task& task);
  void taskDone();
  void sortTask(const Task& task);
  void sortByTexts(std::uint32_t begin, std::uint32_t end);
  void sortOnKeys(const Task& task);
  void takeKeys(const Task& task);
  void splitByKeyByte(const Task& task);
  void addPieces(const std::vector<Task>& pieces);
  std::uint32_t sharedPast(std::uint32_t begin, std::uint32_t end, std::uint32_t offset) const;
  void markFinal(std::uint32_t begin, std::uint32_t end);
  void fail(std::exception_ptr failure);

  const TextArena* arena_ = nullptr;
  std::uint32_t count_ = 0;
  std::vector<TextArena::Ref> order_;
  // Eight bytes of each place's text, taken while the texts are read in
  // arena order for the buckets, so that most of the sort reads no text in
  // its scattered place; given back once every place is final.
  std::unique_ptr<std::uint64_t[]> keys_;
  std::atomic<unsigned> helpersLeft_{0};
  // Places are known final by runs of kRunPlaces: the places of each run
  // made final so far.
  static constexpr std::uint32_t kRunPlaces = 1024;
  bool runIsFinal(std::uint32_t run) const;
  std::unique_ptr<std::atomic<std::uint32_t>[]> finalInRun_;
  std::atomic<std::uint32_t> finalEvents_{0};  // raised (and waited on) as runs become final

  // The bucketing, shared by the helpers; then the tasks.
  std::unique_ptr<Bucketing> bucketing_;
  std::mutex tasksLock_;
  std::condition_variable tasksChanged_;  // a task was added, or one ended
  std::vector<Task> splitTasks_;          // pieces of split buckets, a heap by place (lowest first)
  std::size_t nextBucket_ = 0;            // the next bucket to take, in order
  std::vector<Task> bucketTasks_;
  unsigned tasksUnderWay_ = 0;  // a task under way may still split into more

  std::vector<std::thread> helpers_;
  std::atomic<bool> go_{false};        // the helpers may begin
  std::atomic<bool> bucketed_{false};  // every text is in its bucket
  std::atomic<bool> stopHelpers_{false};
  std::atomic<bool> failed_{false};
  std::mutex failureLock_;
  std::exception_ptr failure_;
};
