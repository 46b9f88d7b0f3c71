#pragma once
// The quiplet store's memory guard: texts are stored only while the free
// memory exceeds the reserve. Measuring is slow, so the measure is taken on
// the first question, after each growth of the store and every 1024
// questions in between.

#include <cstddef>
#include <cstdint>

/// Whether the store may take another text.
class MemoryGuard {
 public:
  /// The free memory at or below which texts are no longer stored.
  static constexpr std::uint64_t kReserve = 4000;

  /// True while the free memory exceeds the reserve; `bytesHeld` is what the
  /// store holds now (a change of it is a growth, which is measured again).
  bool hasRoom(std::size_t bytesHeld);

 private:
  bool measure(std::size_t bytesHeld);

  bool known_ = false;
  bool room_ = true;
  std::size_t bytesAtMeasure_ = 0;
  std::uint32_t questionsSinceMeasure_ = 0;
};
