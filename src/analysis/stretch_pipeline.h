#pragma once
// Stretches of a file worked on by several threads and taken in file order:
// the workers each take the next stretch, work it into a result of its own
// and leave it in a ring of slots; the taking thread (the scan's) takes the
// results one after another, so whatever depends on the order (the rows'
// counts, the progress marks, the end of a run) is done exactly as one
// thread working the stretches in turn would do it. A worker that fails
// leaves its failure in its slot, and the taker meets it in its turn.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/system.h"

/// A pipeline of `Result`s, one per stretch.
template <typename Result>
class StretchPipeline {
 public:
  /// Works stretch `index` into `result` (a worker's thread; `worker` tells
  /// which, for buffers of its own).
  using Work = std::function<void(unsigned worker, std::size_t index, Result& result)>;

  /// Starts `workers` threads over `stretches` stretches, at most `ahead`
  /// results waiting at a time. Fewer threads (none) may start: the taker
  /// then works the stretches no thread took itself.
  StretchPipeline(std::size_t stretches, unsigned workers, std::size_t ahead, Work work)
      : stretches_(stretches), slots_(std::max<std::size_t>(ahead, 1)), work_(std::move(work)) {
    for (unsigned w = 0; w < workers && w < stretches; ++w) {
      try {
        threads_.push_back(startQuietThread([this, w] { runWorker(w); }));
      } catch (const std::system_error&) {
        break;
      }
    }
  }

  ~StretchPipeline() { stop(); }
  StretchPipeline(const StretchPipeline&) = delete;
  StretchPipeline& operator=(const StretchPipeline&) = delete;

  /// The result of the next stretch in file order (the one of index
  /// `taken()`); rethrows what ended its work. Valid until the next call.
  Result& next() {
    std::size_t index = taken_;
    Slot& slot = slots_[index % slots_.size()];
    if (threads_.empty()) {
      // No worker: the taker works the stretch itself.
      slot.result = Result{};
      work_(0, index, slot.result);
    } else {
      std::unique_lock<std::mutex> hold(lock_);
      ready_.wait(hold, [&] { return slot.filled == index + 1; });
    }
    if (slot.failure) std::rethrow_exception(slot.failure);
    return slot.result;
  }

  /// The stretch just taken is done with: its slot is free for a worker.
  void release() {
    std::size_t index = taken_++;
    if (threads_.empty()) return;
    std::lock_guard<std::mutex> hold(lock_);
    slots_[index % slots_.size()].freed = index + 1;
    freed_.notify_all();
  }

  std::size_t taken() const { return taken_; }

  /// Stops the workers (the results not taken are dropped).
  void stop() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      stopping_ = true;
    }
    freed_.notify_all();
    for (std::thread& thread : threads_) {
      if (thread.joinable()) thread.join();
    }
  }

 private:
  struct Slot {
    Result result{};
    std::exception_ptr failure;
    std::size_t filled = 0;  // the index of the stretch in it, plus one
    std::size_t freed = 0;   // the index of the stretch taken from it, plus one
  };

  void runWorker(unsigned worker) {
    for (;;) {
      std::size_t index = nextStretch_.fetch_add(1, std::memory_order_relaxed);
      if (index >= stretches_) return;
      Slot& slot = slots_[index % slots_.size()];
      {
        // The slot is free once the stretch a ring before this one was taken.
        std::unique_lock<std::mutex> hold(lock_);
        std::size_t before = index >= slots_.size() ? index - slots_.size() + 1 : 0;
        freed_.wait(hold, [&] { return stopping_ || slot.freed >= before; });
        if (stopping_) return;
      }
      slot.result = Result{};
      slot.failure = nullptr;
      try {
        work_(worker, index, slot.result);
      } catch (...) {
        slot.failure = std::current_exception();
      }
      std::lock_guard<std::mutex> hold(lock_);
      slot.filled = index + 1;
      ready_.notify_all();
    }
  }

  std::size_t stretches_;
  std::vector<Slot> slots_;
  Work work_;
  std::vector<std::thread> threads_;
  std::atomic<std::size_t> nextStretch_{0};
  std::size_t taken_ = 0;
  std::mutex lock_;
  std::condition_variable ready_;
  std::condition_variable freed_;
  bool stopping_ = false;
};
