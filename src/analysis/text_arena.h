#pragma once
// The arena of the quiplet store: every distinct text kept once, as one length
// byte and its bytes, in blocks of huge pages (the first one small and from
// the ordinary heap, so a store that stays small costs little).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/large_memory.h"

/// Texts of up to 255 bytes, each known by its reference; with counts kept,
/// each entry also holds how often its text was stored or met again.
class TextArena {
 public:
  /// A text's place: its entry's position in the arena, plus one (0 is no text).
  using Ref = std::uint32_t;

  /// From now on each entry holds a count (1 when stored); only before the
  /// first text is stored.
  void keepCounts() { countBytes_ = sizeof(std::uint32_t); }
  bool keepsCounts() const { return countBytes_ != 0; }
  /// The text's count (keepCounts only).
  std::uint32_t countAt(Ref ref) const;
  /// Adds one to the text's count (keepCounts only).
  void countAgain(Ref ref);

  /// Stores a copy of the text; throws std::bad_alloc when no block can be had
  /// (the system has no memory, the references are used up, or the limit is met).
  Ref store(std::string_view text);

  std::string_view textAt(Ref ref) const;
  /// Asks for the text's entry ahead of its reading (a prefetch).
  void askFor(Ref ref) const;

  /// Calls `visit(ref, text)` for every text, in the order they were stored.
  template <typename Visit>
  void forEach(Visit&& visit) const;

  /// The bytes of the blocks taken so far.
  std::size_t bytesHeld() const { return bytesHeld_; }
  /// Tests: the blocks refuse to grow past this many bytes.
  void limitBytes(std::size_t bytes) { byteLimit_ = bytes; }

 private:
  static constexpr std::size_t kBlockSize = kLargeBlockUnit;  // the room of a reference's block
  static constexpr std::size_t kFirstBlockSize = std::size_t{64} << 10;

  const unsigned char* entryAt(Ref ref) const;

  std::vector<LargeBlock> blocks_;
  std::vector<std::uint32_t> blockEnds_;  // bytes used in each block
  std::size_t lastBlockSize_ = 0;         // bytes the last block can hold
  std::size_t bytesHeld_ = 0;
  std::size_t byteLimit_ = SIZE_MAX;
  std::size_t countBytes_ = 0;  // after each text's bytes: its count, or nothing
};

inline const unsigned char* TextArena::entryAt(Ref ref) const {
  std::size_t position = ref - 1;
  return blocks_[position / kBlockSize].get() + position % kBlockSize;
}

inline std::string_view TextArena::textAt(Ref ref) const {
  const unsigned char* entry = entryAt(ref);
  return std::string_view(reinterpret_cast<const char*>(entry + 1), entry[0]);
}

inline void TextArena::askFor(Ref ref) const {
  // An entry of up to 81 bytes may reach into a second cache line.
  const unsigned char* entry = entryAt(ref);
  __builtin_prefetch(entry);
  __builtin_prefetch(entry + 64);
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

template <typename Visit>
void TextArena::forEach(Visit&& visit) const {
  for (std::size_t b = 0; b < blocks_.size(); ++b) {
    const unsigned char* block = blocks_[b].get();
    for (std::size_t p = 0; p < blockEnds_[b]; p += 1u + block[p] + countBytes_) {
      visit(static_cast<Ref>(b * kBlockSize + p + 1),
            std::string_view(reinterpret_cast<const char*>(block + p + 1), block[p]));
    }
  }
}
