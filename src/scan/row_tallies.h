#pragma once
// The counts a stretch of the scan gathers, by the rows' places during the
// scan: only the rows the stretch touched, so that a stretch costs what it
// met and not the table's size (a hub's table holds up to 65,536 rows). The
// room a tally once took is kept when it is emptied for the next stretch
// (also when an empty one is moved into it), so that a stretch of thousands
// of rows does not have the system give pages back and fault them in again.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/conference_table.h"
#include "model/counts.h"

/// The counts of the rows a stretch touched, in the order it touched them.
class RowTallies {
 public:
  /// One touched row and its counts.
  struct Entry {
    std::uint32_t row;
    Counts counts;
  };

  RowTallies() = default;
  RowTallies(RowTallies&&) noexcept = default;
  /// Takes the other's counts; an empty one leaves this one empty with its room.
  RowTallies& operator=(RowTallies&& other) noexcept;

  /// The counts of `row`, zero when the row was not touched before.
  Counts& of(std::size_t row);

  /// The rows touched.
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  /// The touched rows in the order first touched: [0, size()).
  const Entry& operator[](std::size_t i) const { return (*blocks_[i / kBlockEntries])[i % kBlockEntries]; }
  /// No row touched; the room stays.
  void clear();

 private:
  static constexpr std::size_t kBlockEntries = 128;
  static constexpr std::uint32_t kFree = 0;  // a slot holds an entry's index + 1
  using Block = std::array<Entry, kBlockEntries>;

  Entry& entry(std::size_t i) { return (*blocks_[i / kBlockEntries])[i % kBlockEntries]; }
  std::size_t slotOf(std::size_t row) const;
  void grow();

  std::vector<std::unique_ptr<Block>> blocks_;
  std::size_t size_ = 0;
  std::vector<std::uint32_t> slots_;  // open addressing by row, twice the entries at least
  std::size_t lastEntry_ = SIZE_MAX;  // the entry of the row asked for last
};

/// Adds the tallies' counts to the rows of the table (wrapping 32-bit sums).
void addRowTallies(const RowTallies& tallies, ConferenceTable& table);
