#pragma once
// The arena of the quiplet store: every distinct text kept once, as one length
// byte, its bytes and (when counts are kept) a count of how often it came.
// The arena is made of blocks (the first small and from the ordinary heap, so
// a store that stays small costs little; the others mapped from the system,
// their pages taken as texts arrive), and the blocks of slabs. Each writer fills a slab of its own, so writers on
// several threads need no lock but to take a new slab.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/large_memory.h"

/// Texts of up to 255 bytes, each known by its reference.
class TextArena {
 public:
  /// A text's place: its entry's position in the arena, plus one (0 is no text).
  using Ref = std::uint32_t;

  TextArena() = default;
  TextArena(const TextArena&) = delete;
  TextArena& operator=(const TextArena&) = delete;

  /// One writer's slab: texts stored through it go into its slab, a new one
  /// taken when it is full. A writer is used by one thread at a time.
  class Writer {
   public:
    explicit Writer(TextArena& arena) : arena_(&arena) {}
    /// Stores a copy of the text; throws std::bad_alloc when no slab can be
    /// had (the system has no memory, the references are used up, or the limit is met).
    Ref store(std::string_view text);

   private:
    TextArena* arena_;
    unsigned char* slab_ = nullptr;  // its first four bytes hold the bytes used after them
    Ref slabRef_ = 0;                // the reference of the slab's first entry
    std::uint32_t used_ = 0;
    std::uint32_t size_ = 0;
  };

  /// From now on each entry holds a count (1 when stored); only before the
  /// first text is stored.
  void keepCounts() { countBytes_ = sizeof(std::uint32_t); }
  bool keepsCounts() const { return countBytes_ != 0; }

  std::string_view textAt(Ref ref) const;
  /// The text's count (keepCounts only).
  std::uint32_t countAt(Ref ref) const;
  /// Adds one to the text's count (keepCounts only); by the thread that owns
  /// the text's shard of the store.
  void countAgain(Ref ref);
  /// Asks for the text's entry ahead of its reading (a prefetch).
  void askFor(Ref ref) const;

  /// Calls `visit(ref, text)` for every text, slab after slab. Only while no
  /// writer stores.
  template <typename Visit>
  void forEach(Visit&& visit) const;

  /// The number of slabs taken; forEachInSlabs visits a range of them.
  std::size_t slabCount() const;
  template <typename Visit>
  void forEachInSlabs(std::size_t first, std::size_t last, Visit&& visit) const;

  /// The bytes of the blocks taken so far.
  std::size_t bytesHeld() const { return bytesHeld_.load(std::memory_order_relaxed); }
  /// Tests: the blocks refuse to grow past this many bytes.
  void limitBytes(std::size_t bytes) { byteLimit_ = bytes; }

 private:
  static constexpr std::size_t kBlockSize = kLargeBlockUnit;  // the room of a reference's block
  static constexpr std::size_t kFirstBlockSize = std::size_t{64} << 10;
  static constexpr std::size_t kFirstSlabSize = std::size_t{4} << 10;  // in the first block
  static constexpr std::size_t kSlabSize = std::size_t{64} << 10;      // in the others
  static constexpr std::size_t kSlabHeader = sizeof(std::uint32_t);

  struct Slab {
    unsigned char* bytes;
    Ref firstRef;
    std::uint32_t size;
  };
  // Takes the next slab of the arena, under the lock.
  Slab takeSlab();
  const unsigned char* entryAt(Ref ref) const;
  std::size_t slabSizeOf(std::size_t block) const { return block == 0 ? kFirstSlabSize : kSlabSize; }
  std::size_t blockSizeOf(std::size_t block) const { return block == 0 ? kFirstBlockSize : kBlockSize; }

  mutable std::mutex lock_;
  std::vector<LargeBlock> blocks_;          // at most kMaxBlocks, never moved once made
  std::vector<unsigned char*> blockStart_;  // the blocks' bytes, for the readers
  std::size_t slabsInLastBlock_ = 0;
  std::atomic<std::size_t> bytesHeld_{0};
  std::size_t byteLimit_ = SIZE_MAX;
  std::size_t countBytes_ = 0;  // after each text's bytes: its count, or nothing
};

inline const unsigned char* TextArena::entryAt(Ref ref) const {
  std::size_t position = ref - 1;
  return blockStart_[position / kBlockSize] + position % kBlockSize;
}

inline std::string_view TextArena::textAt(Ref ref) const {
  const unsigned char* entry = entryAt(ref);
  return std::string_view(reinterpret_cast<const char*>(entry + 1), entry[0]);
}

inline std::uint32_t TextArena::countAt(Ref ref) const {
  const unsigned char* entry = entryAt(ref);
  std::uint32_t count;
  std::memcpy(&count, entry + 1 + entry[0], sizeof count);
  return count;
}

inline void TextArena::countAgain(Ref ref) {
  unsigned char* entry = const_cast<unsigned char*>(entryAt(ref));
  std::uint32_t count = countAt(ref) + 1;
  std::memcpy(entry + 1 + entry[0], &count, sizeof count);
}

inline void TextArena::askFor(Ref ref) const {
  // An entry of up to 85 bytes may reach into a second cache line.
  const unsigned char* entry = entryAt(ref);
  __builtin_prefetch(entry);
  __builtin_prefetch(entry + 64);
}

inline std::size_t TextArena::slabCount() const {
  if (blocks_.empty()) return 0;
  std::size_t full = 0;
  for (std::size_t b = 0; b + 1 < blocks_.size(); ++b) full += blockSizeOf(b) / slabSizeOf(b);
  return full + slabsInLastBlock_;
}

template <typename Visit>
void TextArena::forEachInSlabs(std::size_t first, std::size_t last, Visit&& visit) const {
  std::size_t slab = 0;
  for (std::size_t b = 0; b < blocks_.size() && slab < last; ++b) {
    std::size_t perBlock = b + 1 < blocks_.size() ? blockSizeOf(b) / slabSizeOf(b) : slabsInLastBlock_;
    for (std::size_t s = 0; s < perBlock && slab < last; ++s, ++slab) {
      if (slab < first) continue;
      std::size_t start = s * slabSizeOf(b);
      const unsigned char* bytes = blockStart_[b] + start;
      std::uint32_t used;
      std::memcpy(&used, bytes, sizeof used);
      for (std::size_t p = kSlabHeader; p < kSlabHeader + used; p += 1u + bytes[p] + countBytes_) {
        visit(static_cast<Ref>(b * kBlockSize + start + p + 1),
              std::string_view(reinterpret_cast<const char*>(bytes + p + 1), bytes[p]));
      }
    }
  }
}

template <typename Visit>
void TextArena::forEach(Visit&& visit) const {
  forEachInSlabs(0, slabCount(), visit);
}
