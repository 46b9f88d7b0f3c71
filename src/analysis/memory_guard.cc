/*
 * Keeps the last verdict on whether available memory exceeds the reserve, so a question between
 * measures costs only comparisons and a count.
 */
#include "analysis/memory_guard.h"

#include "platform/memory_measure.h"
#include "platform/system.h"

namespace {
constexpr std::uint32_t kMeasureInterval = 1024;
}

bool MemoryGuard::measure(std::size_t bytesHeld) {
  std::uint64_t available = availableMemory();
  // Only the first measure sets the reserve; later ones compare against it.
  if (!known_) reserve_ = memoryReserve(available);
  room_ = available > reserve_;
  known_ = true;
  bytesAtMeasure_ = bytesHeld;
  questionsSinceMeasure_ = 0;
  return room_;
}

bool MemoryGuard::hasRoom(std::size_t bytesHeld) {
  if (!known_ || bytesHeld != bytesAtMeasure_ || ++questionsSinceMeasure_ >= kMeasureInterval) {
    return measure(bytesHeld);
  }
  return room_;
}
