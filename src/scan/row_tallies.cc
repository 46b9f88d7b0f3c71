/*
 * Gathers counts per row in fixed blocks, in the order the rows are first met, and finds them
 * again through a hash table of entry numbers. A lookup tries the last row first, then probes the
 * slots, and adds a zeroed entry for a new row. Clearing wipes the slots but keeps the blocks, and
 * addRowTallies sums a finished tally into the conference table.
 */
#include "scan/row_tallies.h"

#include <algorithm>

#include "platform/wrapping.h"

// Needs a table already sized by grow(); the probing ends because at least half the slots stay
// free.
std::size_t RowTallies::slotOf(std::size_t row) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = (static_cast<std::uint64_t>(row) * 0x9E3779B97F4A7C15u >> 32) & mask;
  while (slots_[slot] != kFree && (*this)[slots_[slot] - 1].row != row) slot = (slot + 1) & mask;
  return slot;
}

void RowTallies::grow() {
  slots_.assign(slots_.empty() ? 64 : slots_.size() * 2, kFree);
  for (std::size_t i = 0; i < size_; ++i) slots_[slotOf((*this)[i].row)] = static_cast<std::uint32_t>(i + 1);
}

Counts& RowTallies::of(std::size_t row) {
  // Messages of one conference mostly come together.
  if (lastEntry_ < size_ && entry(lastEntry_).row == row) return entry(lastEntry_).counts;
  // With 64 slots and 32 entries, 2 * 33 = 66 doubles the table before the probe, even for a known
  // row.
  if (2 * (size_ + 1) > slots_.size()) grow();
  std::size_t slot = slotOf(row);
  if (slots_[slot] == kFree) {
    if (size_ == blocks_.size() * kBlockEntries) blocks_.push_back(std::make_unique<Block>());
    // A block kept through clear() still holds old counts, so the whole entry is overwritten.
    entry(size_) = {static_cast<std::uint32_t>(row), Counts{}};
    slots_[slot] = static_cast<std::uint32_t>(++size_);
  }
  lastEntry_ = slots_[slot] - 1;
  return entry(lastEntry_).counts;
}

RowTallies& RowTallies::operator=(RowTallies&& other) noexcept {
  if (other.empty()) {
    clear();
  } else {
    blocks_.swap(other.blocks_);
    slots_.swap(other.slots_);
    size_ = other.size_;
    lastEntry_ = other.lastEntry_;
    // other.size_ is still its old nonzero count, so clear() does wipe the slots the swap gave it.
    other.clear();
  }
  return *this;
}

void RowTallies::clear() {
  // The slots stay as many: the next stretch most likely touches as many rows.
  if (size_ > 0) std::fill(slots_.begin(), slots_.end(), kFree);
  size_ = 0;
  lastEntry_ = SIZE_MAX;
}

void addRowTallies(const RowTallies& tallies, ConferenceTable& table) {
  // The rows lie anywhere in a hub's table: each is asked for a few entries ahead.
  constexpr std::size_t kAhead = 32;
  const std::size_t n = tallies.size();
  for (std::size_t i = 0; i < n && i < kAhead; ++i) __builtin_prefetch(&table.row(tallies[i].row).counts, 1);
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) __builtin_prefetch(&table.row(tallies[i + kAhead].row).counts, 1);
    const RowTallies::Entry& entry = tallies[i];
    Counts& counts = table.row(entry.row).counts;
    for (Counter counter : kAllCounters) counts[counter] = wrapAdd(counts[counter], entry.counts[counter]);
  }
}
