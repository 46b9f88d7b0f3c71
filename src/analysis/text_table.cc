#include "analysis/text_table.h"

#include <cstring>
#include <new>

namespace {
constexpr std::size_t kFirstTableSize = 1024;
constexpr std::size_t kSlotBytes = sizeof(std::uint8_t) + sizeof(TextArena::Ref);

// Seven bits of the hash, kept in the slot so that most probes end without a text read.
std::uint8_t tagOf(std::uint64_t hash) { return static_cast<std::uint8_t>(0x80u | (hash & 0x7Fu)); }
std::size_t homeSlot(std::uint64_t hash, std::size_t slots) {
  return static_cast<std::size_t>(hash >> 7) & (slots - 1);
}

// At most seven eighths of the slots in use keeps the probe runs short.
bool fits(std::size_t texts, std::size_t slots) { return texts * 8 <= slots * 7; }
}  // namespace

std::uint64_t TextTable::hashOf(std::string_view text) {
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ (text.size() * 0xFF51AFD7ED558CCDull);
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    h = (h ^ word) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  }
  std::uint64_t tail = 0;
  if (i < text.size()) std::memcpy(&tail, text.data() + i, text.size() - i);
  h = (h ^ tail) * 0x94D049BB133111EBull;
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 32);
}

void TextTable::askFor(std::uint64_t hash) const {
  if (slots_ != 0) __builtin_prefetch(&tags_[homeSlot(hash, slots_)]);
}

void TextTable::release() {
  tags_.reset();
  refs_.reset();
  slots_ = 0;
}

std::size_t TextTable::bytesHeld() const { return slots_ * kSlotBytes; }

void TextTable::place(TextArena::Ref ref, std::uint64_t hash) {
  std::size_t mask = slots_ - 1;
  std::size_t slot = homeSlot(hash, slots_);
  while (tags_[slot] != 0) slot = (slot + 1) & mask;
  tags_[slot] = tagOf(hash);
  refs_[slot] = ref;
}

void TextTable::rebuild(const TextArena& arena, std::size_t slots, std::size_t byteLimit) {
  // Built from the arena, which holds every text once: the old table can go first.
  if (arena.bytesHeld() + slots * kSlotBytes > byteLimit) throw std::bad_alloc();
  release();
  tags_.reset(new std::uint8_t[slots]());
  refs_.reset(new TextArena::Ref[slots]);
  slots_ = slots;
  // The slots are asked for a few texts ahead of their placing, so that the
  // placings do not wait for memory one after another.
  constexpr std::size_t kAhead = 16;
  struct Pending {
    TextArena::Ref ref;
    std::uint64_t hash;
  } pending[kAhead];
  std::size_t waiting = 0;
  arena.forEach([&](TextArena::Ref ref, std::string_view text) {
    std::uint64_t hash = hashOf(text);
    std::size_t home = homeSlot(hash, slots_);
    __builtin_prefetch(&tags_[home], 1);
    __builtin_prefetch(&refs_[home], 1);
    Pending& next = pending[waiting % kAhead];
    if (waiting >= kAhead) place(next.ref, next.hash);
    next = {ref, hash};
    ++waiting;
  });
  for (std::size_t i = waiting > kAhead ? waiting - kAhead : 0; i < waiting; ++i) {
    place(pending[i % kAhead].ref, pending[i % kAhead].hash);
  }
}

bool TextTable::insert(TextArena& arena, std::uint32_t count, std::string_view text, std::uint64_t hash,
                       std::size_t byteLimit) {
  if (slots_ == 0) {
    // The first text, or the first after a listing gave the table up.
    std::size_t slots = kFirstTableSize;
    while (!fits(static_cast<std::size_t>(count) + 1, slots)) slots *= 2;
    rebuild(arena, slots, byteLimit);
  }
  std::uint8_t tag = tagOf(hash);
  std::size_t mask = slots_ - 1;
  std::size_t slot = homeSlot(hash, slots_);
  for (std::uint8_t seen; (seen = tags_[slot]) != 0; slot = (slot + 1) & mask) {
    if (seen == tag && arena.textAt(refs_[slot]) == text) {
      if (arena.keepsCounts()) arena.countAgain(refs_[slot]);
      return false;
    }
  }
  TextArena::Ref ref = arena.store(text);
  if (fits(static_cast<std::size_t>(count) + 1, slots_)) {
    tags_[slot] = tag;
    refs_[slot] = ref;
  } else {
    rebuild(arena, slots_ * 2, byteLimit);  // places the new text with the others
  }
  return true;
}
