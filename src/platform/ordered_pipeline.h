#pragma once
// Pieces of work done by several threads and taken in their order: the
// workers each take the next piece, work it into a result of its own and
// leave it in a ring of slots; the taking thread takes the results one after
// another, so whatever depends on the order is done exactly as one thread
// working the pieces in turn would do it. What ends a worker's work is kept
// in its result's `failure`, which the taker meets in its turn.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/threads.h"

/// A pipeline of `Result`s, one per piece of work.
template <typename Result>
class OrderedPipeline {
 public:
  /// Works piece `index` into `result` (a worker's thread; `worker` tells
  /// which, for buffers of its own).
  using Work = std::function<void(unsigned worker, std::size_t index, Result& result)>;

  /// Starts `workers` threads over `pieces` pieces, at most `ahead` results
  /// waiting at a time. Fewer threads (none) may start: the taker then works
  /// the pieces no thread took itself.
  OrderedPipeline(std::size_t pieces, unsigned workers, std::size_t ahead, Work work)
      : pieces_(pieces),
        spinning_(workers < availableProcessors()),
        slots_(std::max<std::size_t>(ahead, 1)),
        work_(std::move(work)) {
    for (unsigned w = 0; w < workers && w < pieces; ++w) {
      try {
        threads_.push_back(startQuietThread([this, w] { runWorker(w); }));
      } catch (const std::system_error&) {
        break;
      }
    }
  }

  ~OrderedPipeline() { stop(); }
  OrderedPipeline(const OrderedPipeline&) = delete;
  OrderedPipeline& operator=(const OrderedPipeline&) = delete;

  /// The result of the next piece in order (the one of index `taken()`).
  /// Valid until release().
  Result& next() {
    std::size_t index = taken_;
    Slot& slot = slots_[index % slots_.size()];
    if (threads_.empty()) {
      // No worker: the taker works the piece itself.
      slot.result = Result{};
      try {
        work_(0, index, slot.result);
      } catch (...) {
        slot.result.failure = std::current_exception();
      }
      return slot.result;
    }
    waitFor(slot.filled, index + 1, spinning_);
    return slot.result;
  }

  /// The piece just taken is done with: its slot is free for a worker.
  void release() {
    std::size_t index = taken_++;
    if (threads_.empty()) return;
    Slot& slot = slots_[index % slots_.size()];
    slot.freed.store(index + 1, std::memory_order_release);
    slot.freed.notify_all();
  }

  std::size_t taken() const { return taken_; }

  /// Stops the workers (the results not taken are dropped).
  void stop() {
    stopping_.store(true, std::memory_order_release);
    for (Slot& slot : slots_) {
      slot.freed.store(SIZE_MAX, std::memory_order_release);  // wakes a worker waiting for its slot
      slot.freed.notify_all();
    }
    for (std::thread& thread : threads_) {
      if (thread.joinable()) thread.join();
    }
    threads_.clear();
  }

 private:
  struct Slot {
    Result result{};
    std::atomic<std::size_t> filled{0};  // the index of the piece in it, plus one
    std::atomic<std::size_t> freed{0};   // the index of the piece taken from it, plus one
  };

  // Waits until `counter` reaches `value`: a short spin where a processor is
  // left over for it (the next result is often a moment away), then a sleep
  // until it changes.
  static void waitFor(std::atomic<std::size_t>& counter, std::size_t value, bool spinning) {
    for (int spin = 0; spinning && spin < 2000; ++spin) {
      if (counter.load(std::memory_order_acquire) >= value) return;
      __builtin_ia32_pause();
    }
    for (std::size_t seen; (seen = counter.load(std::memory_order_acquire)) < value;) counter.wait(seen);
  }

  void runWorker(unsigned worker) {
    for (;;) {
      std::size_t index = nextPiece_.fetch_add(1, std::memory_order_relaxed);
      if (index >= pieces_) return;
      Slot& slot = slots_[index % slots_.size()];
      // The slot is free once the piece a ring before this one was taken.
      std::size_t before = index >= slots_.size() ? index - slots_.size() + 1 : 0;
      for (std::size_t seen; (seen = slot.freed.load(std::memory_order_acquire)) < before;) {
        if (stopping_.load(std::memory_order_acquire)) return;
        slot.freed.wait(seen);
      }
      if (stopping_.load(std::memory_order_acquire)) return;
      slot.result = Result{};
      try {
        work_(worker, index, slot.result);
      } catch (...) {
        slot.result.failure = std::current_exception();
      }
      slot.filled.store(index + 1, std::memory_order_release);
      slot.filled.notify_one();
    }
  }

  std::size_t pieces_;
  bool spinning_;  // the taker spins while it waits: the workers leave a processor over
  std::vector<Slot> slots_;
  Work work_;
  std::vector<std::thread> threads_;
  std::atomic<std::size_t> nextPiece_{0};
  std::size_t taken_ = 0;
  std::atomic<bool> stopping_{false};
};
