#pragma once
// The quiplet store's memory guard: texts are stored only while the memory
// the process may still take exceeds a reserve that Linux actually keeps, so
// that the run ends with its own message before the kernel's out-of-memory
// killer ends it. The reserve is set by the first measure, from what was
// available then. Measuring is slow, so the measure is taken on the first
// question, again once the store has grown by a quarter of the room there was
// above the reserve, and every 1024 questions of a thread in between. Threads
// that take texts on their own may ask at once: one measures, the others go
// on with the last answer meanwhile.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

/// Whether the store may take another text.
class MemoryGuard {
 public:
  /// True while the memory the process may still take exceeds the reserve;
  /// `bytesHeld` is what the store holds now.
  bool hasRoom(std::size_t bytesHeld);

  /// The reserve, once the first measure has set it (0 before).
  std::uint64_t reserve() const { return reserve_.load(std::memory_order_acquire); }

 private:
  void measure(std::size_t bytesHeld);

  std::mutex measuring_;
  std::atomic<bool> known_{false};
  std::atomic<bool> room_{true};
  std::atomic<std::uint64_t> reserve_{0};
  std::atomic<std::size_t> measureAgainAt_{0};  // the store's bytes at which the room is measured again
};
