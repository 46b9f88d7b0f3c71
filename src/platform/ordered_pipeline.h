#pragma once
// Pieces of work done by several threads and taken in their order: the
// workers each take the next piece, work it into a result of its own and
// leave it in a ring of slots; the taking thread takes the results one after
// another, so whatever depends on the order is done exactly as one thread
// working the pieces in turn would do it. What ends a worker's work is kept
// in its result's `failure`, which the taker meets in its turn.
//
// The workers start together, once all of them exist: a thread started while
// the ones before it already work is placed beside them by the system and
// waits for a processor, and its starter with it. A taker that helps works
// the next piece itself while the result it waits for is not there, so that
// a pipeline of one worker less than the processors keeps each of them busy
// and none waits for another's processor.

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

/// Whether the taker works pieces while it waits.
enum class TakerWork { Waits, Helps };

/// A pipeline of `Result`s, one per piece of work.
template <typename Result>
class OrderedPipeline {
 public:
  /// Works piece `index` into `result` (a worker's thread, or the taker's
  /// when it helps; `worker` tells which, for buffers of its own: 0 to
  /// `workers` - 1 for the workers, `workers` for the taker).
  using Work = std::function<void(unsigned worker, std::size_t index, Result& result)>;

  /// Called in a worker's thread when it has no piece left to take, or the
  /// pipeline stops, before the thread ends.
  using WorkerEnd = std::function<void(unsigned worker)>;

  /// Starts `workers` threads over `pieces` pieces (fewer than 2^32 - 1), at
  /// most `ahead` results waiting at a time. Fewer threads (none) may start:
  /// the taker then works the pieces no thread took itself.
  OrderedPipeline(std::size_t pieces, unsigned workers, std::size_t ahead, Work work,
                  TakerWork takerWork = TakerWork::Waits, WorkerEnd workerEnd = {})
      : pieces_(pieces),
        takerIndex_(workers),
        helps_(takerWork == TakerWork::Helps),
        spinning_(workers < availableProcessors()),
        slots_(std::max<std::size_t>(ahead, 1)),
        work_(std::move(work)),
        workerEnd_(std::move(workerEnd)) {
    for (unsigned w = 0; w < workers && w < pieces; ++w) {
      try {
        threads_.push_back(startQuietThread([this, w] {
          places_.moveThere(w);
          runWorker(w);
        }));
      } catch (const std::system_error&) {
        break;
      }
    }
    started_.store(1, std::memory_order_release);
    started_.notify_all();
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
      workInto(slot, takerIndex_, index);
      return slot.result;
    }
    const auto wanted = static_cast<Counter>(index + 1);
    while (helps_ && slot.filled.load(std::memory_order_acquire) < wanted && helpWithNextPiece()) {
    }
    waitFor(slot.filled, wanted, spinning_);
    return slot.result;
  }

  /// The piece just taken is done with: its slot is free for a worker.
  void release() {
    std::size_t index = taken_++;
    if (threads_.empty()) return;
    Slot& slot = slots_[index % slots_.size()];
    slot.freed.store(static_cast<Counter>(index + 1), std::memory_order_release);
    slot.freed.notify_all();
  }

  std::size_t taken() const { return taken_; }

  /// Stops the workers (the results not taken are dropped).
  void stop() {
    stopping_.store(true, std::memory_order_release);
    for (Slot& slot : slots_) {
      slot.freed.store(kStopped, std::memory_order_release);  // wakes a worker waiting for its slot
      slot.freed.notify_all();
    }
    for (std::thread& thread : threads_) {
      if (thread.joinable()) thread.join();
    }
    threads_.clear();
  }

 private:
  // Piece indices plus one, 32 bits wide: the width the system's futex waits
  // on, so that a wait and a wake concern this counter alone.
  using Counter = std::uint32_t;
  static constexpr Counter kStopped = UINT32_MAX;

  struct Slot {
    Result result{};
    std::atomic<Counter> filled{0};  // the index of the piece in it, plus one
    std::atomic<Counter> freed{0};   // the index of the piece taken from it, plus one
  };

  // Waits until `counter` reaches `value`: a short spin where a processor is
  // left over for it (the next result is often a moment away), then a sleep
  // until it changes.
  static void waitFor(std::atomic<Counter>& counter, Counter value, bool spinning) {
    for (int spin = 0; spinning && spin < 2000; ++spin) {
      if (counter.load(std::memory_order_acquire) >= value) return;
      __builtin_ia32_pause();
    }
    for (Counter seen; (seen = counter.load(std::memory_order_acquire)) < value;) counter.wait(seen);
  }

  void workInto(Slot& slot, unsigned worker, std::size_t index) {
    slot.result = Result{};
    try {
      work_(worker, index, slot.result);
    } catch (...) {
      slot.result.failure = std::current_exception();
    }
  }

  // The taker works the next piece no worker has taken, when its slot is
  // free (the taker released the piece a ring before it); false when there
  // is none.
  bool helpWithNextPiece() {
    std::size_t index = nextPiece_.load(std::memory_order_relaxed);
    do {
      if (index >= pieces_ || index >= taken_ + slots_.size()) return false;
    } while (!nextPiece_.compare_exchange_weak(index, index + 1, std::memory_order_relaxed));
    Slot& slot = slots_[index % slots_.size()];
    workInto(slot, takerIndex_, index);
    slot.filled.store(static_cast<Counter>(index + 1), std::memory_order_release);
    return true;
  }

  void runWorker(unsigned worker) {
    while (started_.load(std::memory_order_acquire) == 0) started_.wait(0);
    takePieces(worker);
    if (workerEnd_) workerEnd_(worker);
  }

  void takePieces(unsigned worker) {
    for (;;) {
      if (stopping_.load(std::memory_order_acquire)) return;
      std::size_t index = nextPiece_.fetch_add(1, std::memory_order_relaxed);
      if (index >= pieces_) return;
      Slot& slot = slots_[index % slots_.size()];
      // The slot is free once the piece a ring before this one was taken.
      auto before = static_cast<Counter>(index >= slots_.size() ? index - slots_.size() + 1 : 0);
      for (Counter seen; (seen = slot.freed.load(std::memory_order_acquire)) < before;) {
        if (stopping_.load(std::memory_order_acquire)) return;
        slot.freed.wait(seen);
      }
      if (stopping_.load(std::memory_order_acquire)) return;
      workInto(slot, worker, index);
      slot.filled.store(static_cast<Counter>(index + 1), std::memory_order_release);
      slot.filled.notify_one();
    }
  }

  std::size_t pieces_;
  unsigned takerIndex_;
  bool helps_;
  bool spinning_;  // the taker spins while it waits: the workers leave a processor over
  std::vector<Slot> slots_;
  Work work_;
  WorkerEnd workerEnd_;
  ThreadPlaces places_;  // where the workers begin
  std::vector<std::thread> threads_;
  std::atomic<Counter> started_{0};  // the workers may begin
  std::atomic<std::size_t> nextPiece_{0};
  std::size_t taken_ = 0;
  std::atomic<bool> stopping_{false};
};
