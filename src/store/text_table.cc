#include "store/text_table.h"

#include <new>

namespace {
constexpr std::size_t kFirstTableSize = 64;

// The slot a text's probe starts at: its 32 bits of the hash scaled to the
// table, which need not be a power of two.
std::size_t homeSlot(std::uint32_t hash, std::size_t slots) {
  return static_cast<std::size_t>((std::uint64_t{hash} * slots) >> 32);
}
std::size_t nextSlot(std::size_t slot, std::size_t slots) { return slot + 1 == slots ? 0 : slot + 1; }

// A table grows by half when it is full, so that a table has at least seven
// twelfths of its slots in use: growing reads no text, only the slots.
std::size_t grownSize(std::size_t slots) { return slots + slots / 2; }

// At most seven eighths of the slots in use keeps the probe runs short.
bool fits(std::size_t texts, std::size_t slots) { return texts * 8 <= slots * 7; }
}  // namespace

void TextTable::askFor(std::uint64_t hash) const {
  if (size_ != 0) __builtin_prefetch(&slots_[homeSlot(static_cast<std::uint32_t>(hash), size_)]);
}

void TextTable::release() {
  slots_.reset();
  size_ = 0;
  texts_ = 0;
}

std::size_t TextTable::bytesHeld() const { return size_ * sizeof(Slot); }

void TextTable::place(TextArena::Ref ref, std::uint32_t hash) {
  std::size_t slot = homeSlot(hash, size_);
  while (slots_[slot].ref != 0) slot = nextSlot(slot, size_);
  slots_[slot] = {ref, hash};
}

void TextTable::grow(const TextArena& arena, std::size_t slots, std::size_t byteLimit) {
  if (arena.bytesHeld() + bytesHeld() + slots * sizeof(Slot) > byteLimit) throw std::bad_alloc();
  std::unique_ptr<Slot[]> old = std::move(slots_);
  std::size_t oldSize = size_;
  slots_.reset(new Slot[slots]());
  size_ = slots;
  for (std::size_t i = 0; i < oldSize; ++i) {
    if (old[i].ref != 0) place(old[i].ref, old[i].hash);
  }
}

void TextTable::adopt(const TextArena& arena, TextArena::Ref ref, std::uint64_t hash, std::size_t byteLimit) {
  if (size_ == 0) grow(arena, kFirstTableSize, byteLimit);
  ++texts_;
  if (!fits(texts_, size_)) grow(arena, grownSize(size_), byteLimit);
  place(ref, static_cast<std::uint32_t>(hash));
}

bool TextTable::insert(TextArena& arena, TextArena::Writer& writer, std::string_view text, std::uint64_t hash,
                       std::size_t byteLimit) {
  if (size_ == 0) grow(arena, kFirstTableSize, byteLimit);
  const auto low = static_cast<std::uint32_t>(hash);
  std::size_t slot = homeSlot(low, size_);
  for (; slots_[slot].ref != 0; slot = nextSlot(slot, size_)) {
    if (slots_[slot].hash == low && arena.textAt(slots_[slot].ref) == text) {
      if (arena.keepsCounts()) arena.countAgain(slots_[slot].ref);
      return false;
    }
  }
  TextArena::Ref ref = writer.store(text);
  ++texts_;
  if (fits(texts_, size_)) {
    slots_[slot] = {ref, low};
  } else {
    grow(arena, grownSize(size_), byteLimit);
    place(ref, low);
  }
  return true;
}
