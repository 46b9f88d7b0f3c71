/*
 * Answers from a cached measurement held in atomics; one thread at a time refreshes it under the
 * mutex.
 */
#include "store/memory_guard.h"

#include <algorithm>

#include "platform/memory_measure.h"
#include "platform/system.h"

namespace {
constexpr std::uint32_t kMeasureInterval = 1024;
}

void MemoryGuard::measure(std::size_t bytesHeld) {
  std::uint64_t available = availableMemory();
  if (!known_.load(std::memory_order_relaxed)) reserve_.store(memoryReserve(available), std::memory_order_release);
  std::uint64_t reserve = reserve_.load(std::memory_order_relaxed);
  room_.store(available > reserve, std::memory_order_relaxed);
  // Growing by less than a quarter of the room above the reserve cannot use it up.
  std::uint64_t margin = available > reserve ? (available - reserve) / 4 : 0;
  // With 900 MB available and a reserve of 100 MB, 200 MB of growth brings the next measure;
  // without room the margin is 0, so any growth does.
  measureAgainAt_.store(bytesHeld + static_cast<std::size_t>(std::min<std::uint64_t>(margin, SIZE_MAX / 2)),
                        std::memory_order_relaxed);
  // Stored last, with release: a thread that sees known_ set also sees the room and threshold
  // stored above.
  known_.store(true, std::memory_order_release);
}

bool MemoryGuard::hasRoom(std::size_t bytesHeld) {
  thread_local std::uint32_t questionsSinceMeasure = 0;
  if (!known_.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> hold(measuring_);
    // Another thread may have measured while this one waited for the lock.
    if (!known_.load(std::memory_order_relaxed)) measure(bytesHeld);
    questionsSinceMeasure = 0;
    return room_.load(std::memory_order_relaxed);
  }
  bool due = ++questionsSinceMeasure >= kMeasureInterval || bytesHeld > measureAgainAt_.load(std::memory_order_relaxed);
  // A thread that misses the lock keeps its count, so it stays due at its next question.
  if (due && measuring_.try_lock()) {
    std::lock_guard<std::mutex> hold(measuring_, std::adopt_lock);
    measure(bytesHeld);
    questionsSinceMeasure = 0;
  }
  return room_.load(std::memory_order_relaxed);
}
