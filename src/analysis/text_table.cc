#include "analysis/text_table.h"

#include <new>

namespace {
constexpr std::size_t kFirstTableSize = 64;
constexpr std::size_t kSlotBytes = sizeof(std::uint8_t) + sizeof(TextArena::Ref);

// Seven bits of the hash, kept in the slot so that most probes end without a text read.
std::uint8_t tagOf(std::uint64_t hash) { return static_cast<std::uint8_t>(0x80u | (hash & 0x7Fu)); }
// The slot a text's probe starts at: 32 bits of the hash (past the tag's
// seven) scaled to the table, which need not be a power of two.
std::size_t homeSlot(std::uint64_t hash, std::size_t slots) {
  return static_cast<std::size_t>(((hash >> 7) & 0xFFFFFFFFu) * slots >> 32);
}
std::size_t nextSlot(std::size_t slot, std::size_t slots) { return slot + 1 == slots ? 0 : slot + 1; }

// A table doubles when it is full: growing by half, the texts were placed
// again twice as often, and the peak of the run's memory (the sort's, when
// the tables are gone) stayed the same.
std::size_t grownSize(std::size_t slots) { return slots * 2; }

// At most seven eighths of the slots in use keeps the probe runs short.
bool fits(std::size_t texts, std::size_t slots) { return texts * 8 <= slots * 7; }
}  // namespace

void TextTable::askFor(std::uint64_t hash) const {
  if (slots_ != 0) __builtin_prefetch(&tags_[homeSlot(hash, slots_)]);
}

void TextTable::release() {
  tags_.reset();
  refs_.reset();
  slots_ = 0;
  texts_ = 0;
}

std::size_t TextTable::bytesHeld() const { return slots_ * kSlotBytes; }

void TextTable::place(TextArena::Ref ref, std::uint64_t hash) {
  std::size_t slot = homeSlot(hash, slots_);
  while (tags_[slot] != 0) slot = nextSlot(slot, slots_);
  tags_[slot] = tagOf(hash);
  refs_[slot] = ref;
}

void TextTable::grow(const TextArena& arena, std::size_t slots, const TextHash& rehash, std::size_t byteLimit) {
  // The old slots are placed again in the new ones, a few texts asked for
  // ahead of their placing.
  if (arena.bytesHeld() + bytesHeld() + slots * kSlotBytes > byteLimit) throw std::bad_alloc();
  std::unique_ptr<std::uint8_t[]> oldTags = std::move(tags_);
  std::unique_ptr<TextArena::Ref[]> oldRefs = std::move(refs_);
  std::size_t oldSlots = slots_;
  tags_.reset(new std::uint8_t[slots]());
  refs_.reset(new TextArena::Ref[slots]);
  slots_ = slots;
  constexpr std::size_t kAhead = 8;
  TextArena::Ref pending[kAhead];
  std::size_t waiting = 0;
  for (std::size_t slot = 0; slot < oldSlots; ++slot) {
    if (oldTags[slot] == 0) continue;
    arena.askFor(oldRefs[slot]);
    if (waiting >= kAhead) {
      TextArena::Ref next = pending[waiting % kAhead];
      place(next, rehash(arena.textAt(next)));
    }
    pending[waiting % kAhead] = oldRefs[slot];
    ++waiting;
  }
  for (std::size_t i = waiting > kAhead ? waiting - kAhead : 0; i < waiting; ++i) {
    place(pending[i % kAhead], rehash(arena.textAt(pending[i % kAhead])));
  }
}

void TextTable::adopt(const TextArena& arena, TextArena::Ref ref, std::uint64_t hash, const TextHash& rehash,
                      std::size_t byteLimit) {
  if (slots_ == 0) grow(arena, kFirstTableSize, rehash, byteLimit);
  ++texts_;
  if (!fits(texts_, slots_)) grow(arena, grownSize(slots_), rehash, byteLimit);
  place(ref, hash);
}

bool TextTable::insert(TextArena& arena, TextArena::Writer& writer, std::string_view text, std::uint64_t hash,
                       const TextHash& rehash, std::size_t byteLimit) {
  if (slots_ == 0) grow(arena, kFirstTableSize, rehash, byteLimit);
  std::uint8_t tag = tagOf(hash);
  std::size_t slot = homeSlot(hash, slots_);
  for (std::uint8_t seen; (seen = tags_[slot]) != 0; slot = nextSlot(slot, slots_)) {
    if (seen == tag && arena.textAt(refs_[slot]) == text) {
      if (arena.keepsCounts()) arena.countAgain(refs_[slot]);
      return false;
    }
  }
  TextArena::Ref ref = writer.store(text);
  ++texts_;
  if (fits(texts_, slots_)) {
    tags_[slot] = tag;
    refs_[slot] = ref;
  } else {
    grow(arena, grownSize(slots_), rehash, byteLimit);
    place(ref, hash);
  }
  return true;
}
