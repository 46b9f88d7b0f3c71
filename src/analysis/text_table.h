#pragma once
// A text table of the quiplet store: an open-addressing hash table of arena
// references whose slots carry seven bits of each text's hash, so most probes
// never touch the arena. An insertion costs the same whatever the order of
// arrival. The store keeps one table per shard of the hash values.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "analysis/text_arena.h"
#include "analysis/text_hash.h"

/// The distinct texts of one shard, found by their hash.
class TextTable {
 public:
  /// Finds the text (counting it again where the arena keeps counts), or
  /// stores it through the writer and places it; true when it was new. The
  /// table grows, its texts placed again by `hash`, while the arena and the
  /// table together stay within `byteLimit` bytes; otherwise it throws
  /// std::bad_alloc.
  bool insert(TextArena& arena, TextArena::Writer& writer, std::string_view text, std::uint64_t hash,
              const TextHash& rehash, std::size_t byteLimit);

  /// Places a text the arena holds already (the table is being built again).
  void adopt(const TextArena& arena, TextArena::Ref ref, std::uint64_t hash, const TextHash& rehash,
             std::size_t byteLimit);

  /// Asks for the slot a hash starts at ahead of its insertion.
  void askFor(std::uint64_t hash) const;

  /// Gives the table up: no text is placed any more (the listing sorts the
  /// arena instead, and the store builds the tables again should texts come after it).
  void release();

  /// The bytes the table takes.
  std::size_t bytesHeld() const;

 private:
  void grow(const TextArena& arena, std::size_t slots, const TextHash& rehash, std::size_t byteLimit);
  void place(TextArena::Ref ref, std::uint64_t hash);

  std::unique_ptr<std::uint8_t[]> tags_;  // 0: empty; else 0x80 and seven bits of the hash
  std::unique_ptr<TextArena::Ref[]> refs_;
  std::size_t slots_ = 0;  // at most seven eighths in use
  std::uint32_t texts_ = 0;
};
