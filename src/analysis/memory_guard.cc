#include "analysis/memory_guard.h"

#include "platform/memory_measure.h"
#include "platform/system.h"

namespace {
constexpr std::uint32_t kMeasureInterval = 1024;
}

bool MemoryGuard::measure(std::size_t bytesHeld) {
  std::lock_guard<std::mutex> hold(measuring_);
  std::uint64_t available = availableMemory();
  if (!known_.load(std::memory_order_relaxed)) reserve_.store(memoryReserve(available), std::memory_order_release);
  bool room = available > reserve_.load(std::memory_order_relaxed);
  room_.store(room, std::memory_order_relaxed);
  bytesAtMeasure_.store(bytesHeld, std::memory_order_relaxed);
  questionsSinceMeasure_.store(0, std::memory_order_relaxed);
  known_.store(true, std::memory_order_release);
  return room;
}

bool MemoryGuard::hasRoom(std::size_t bytesHeld) {
  if (!known_.load(std::memory_order_acquire) || bytesHeld != bytesAtMeasure_.load(std::memory_order_relaxed) ||
      questionsSinceMeasure_.fetch_add(1, std::memory_order_relaxed) + 1 >= kMeasureInterval) {
    return measure(bytesHeld);
  }
  return room_.load(std::memory_order_relaxed);
}
