#pragma once
// A text table of the quiplet store: an open-addressing hash table of arena
// references, each slot beside its reference holding 32 bits of the text's
// hash. A probe reads one slot, and the arena only where those bits agree;
// a table that grows places its slots again from those bits alone, reading
// no text. An insertion costs the same whatever the order of arrival. The
// store keeps one table per shard of the hash values.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "store/text_arena.h"

/// The distinct texts of one shard, found by their hash.
class TextTable {
 public:
  /// Finds the text (counting it again where the arena keeps counts), or
  /// stores it through the writer and places it; true when it was new. The
  /// table grows while the arena and the table together stay within
  /// `byteLimit` bytes; otherwise it throws std::bad_alloc.
  bool insert(TextArena& arena, TextArena::Writer& writer, std::string_view text, std::uint64_t hash,
              std::size_t byteLimit);

  /// Places a text the arena holds already (the table is being built again).
  void adopt(const TextArena& arena, TextArena::Ref ref, std::uint64_t hash, std::size_t byteLimit);

  /// Asks for the slot a hash starts at ahead of its insertion.
  void askFor(std::uint64_t hash) const;

  /// Gives the table up: no text is placed any more (the listing sorts the
  /// arena instead, and the store builds the tables again should texts come after it).
  void release();

  /// The bytes the table takes.
  std::size_t bytesHeld() const;

 private:
  struct Slot {
    TextArena::Ref ref;  // 0: empty
    std::uint32_t hash;  // the hash's low 32 bits (the shards share out its high ones)
  };
  void grow(const TextArena& arena, std::size_t slots, std::size_t byteLimit);
  void place(TextArena::Ref ref, std::uint32_t hash);

  std::unique_ptr<Slot[]> slots_;
  std::size_t size_ = 0;  // slots, at most seven eighths in use
  std::uint32_t texts_ = 0;
};
