#pragma once
// The quiplet store's memory guard: texts are stored only while the memory
// the process may still take exceeds a reserve that Linux actually keeps, so
// that the run ends with its own message before the kernel's out-of-memory
// killer ends it. The reserve is set by the first measure, from what was
// available then. Measuring is slow, so the measure is taken on the first
// question, after each growth of the store and every 1024 questions in
// between.

#include <cstddef>
#include <cstdint>

/// Whether the store may take another text.
class MemoryGuard {
 public:
  /// True while the memory the process may still take exceeds the reserve;
  /// `bytesHeld` is what the store holds now (a change of it is a growth,
  /// which is measured again).
  bool hasRoom(std::size_t bytesHeld);

  /// The reserve, once the first measure has set it (0 before).
  std::uint64_t reserve() const { return reserve_; }

 private:
  bool measure(std::size_t bytesHeld);

  bool known_ = false;
  bool room_ = true;
  std::uint64_t reserve_ = 0;
  std::size_t bytesAtMeasure_ = 0;
  std::uint32_t questionsSinceMeasure_ = 0;
};
