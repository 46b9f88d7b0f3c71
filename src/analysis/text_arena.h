#pragma once
// The arena of the quiplet store: every distinct text kept once, as one length
// byte and its bytes, in blocks of huge pages (the first one small and from
// the ordinary heap, so a store that stays small costs little).

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/large_memory.h"

/// Texts of up to 255 bytes, each known by its reference.
class TextArena {
 public:
  /// A text's place: its entry's position in the arena, plus one (0 is no text).
  using Ref = std::uint32_t;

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

template <typename Visit>
void TextArena::forEach(Visit&& visit) const {
  for (std::size_t b = 0; b < blocks_.size(); ++b) {
    const unsigned char* block = blocks_[b].get();
    for (std::size_t p = 0; p < blockEnds_[b]; p += 1u + block[p]) {
      visit(static_cast<Ref>(b * kBlockSize + p + 1),
            std::string_view(reinterpret_cast<const char*>(block + p + 1), block[p]));
    }
  }
}
