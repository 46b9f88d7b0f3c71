#pragma once
// The text table of the quiplet store: an open-addressing hash table of
// arena references whose slots carry seven bits of each text's hash, so most
// probes never touch the arena. An insertion costs the same whatever the
// order of arrival.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "analysis/text_arena.h"

/// The distinct texts of an arena, found by their hash.
class TextTable {
 public:
  /// The hash of a text.
  static std::uint64_t hashOf(std::string_view text);

  /// Finds the text (counting it again where the arena keeps counts), or
  /// stores it in the arena and places it; true when it was new. `count` is the number of texts in the arena before.
  /// The table grows (built again from the arena) while the arena and the table together stay within `byteLimit` bytes;
  /// otherwise it throws std::bad_alloc.
  bool insert(TextArena& arena, std::uint32_t count, std::string_view text, std::uint64_t hash, std::size_t byteLimit);

  /// Asks for the slot a hash starts at ahead of its insertion.
  void askFor(std::uint64_t hash) const;

  /// Gives the table up (the listing sorts the arena instead); the next
  /// insertion builds it again from the arena.
  void release();

  /// The bytes the table takes.
  std::size_t bytesHeld() const;

 private:
  void rebuild(const TextArena& arena, std::size_t slots, std::size_t byteLimit);
  void place(TextArena::Ref ref, std::uint64_t hash);

  std::unique_ptr<std::uint8_t[]> tags_;  // 0: empty; else 0x80 and seven bits of the hash
  std::unique_ptr<TextArena::Ref[]> refs_;
  std::size_t slots_ = 0;  // a power of two, at most seven eighths in use
};
