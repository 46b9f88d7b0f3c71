#pragma once
// The rows of a conference table by number value, for searches that must not
// cost a walk over the rows (a hub's table holds up to 65,536 of them).
//
// The table's circular search from a row finds the first matching row at or
// after it, else the first matching row from the top (up to the first end row
// after the first row), and the rows' numbers do not change while the index
// is used. So a value of one row is found by one look at the 65,536 values,
// wherever the search starts; the rows of a value that several rows share are
// listed in table order, and the first at or after the search's row is taken.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/conference_table.h"

/// The rows the table's search compares, by the 16 bits of their number value;
/// built once and only read afterwards, so several searches may share one.
class ConferenceIndex {
 public:
  /// Which rows a search may find: every row it compares, or those of them
  /// `keeps` says yes to.
  using RowTest = bool (*)(const ConferenceRecord& row);

  /// Takes the rows' number values; the rows' numbers must not change while
  /// the index is used.
  explicit ConferenceIndex(const ConferenceTable& table, RowTest keeps = nullptr);

  /// The row ConferenceTable::findFrom finds for `wanted` from row `from`
  /// (with the match test "numberValue is `wanted`", and `keeps` where one is
  /// given): true with `row` set, or false (the search's cursor then goes to
  /// the first row).
  bool find(std::int16_t wanted, std::size_t from, std::size_t& row) const {
    std::uint32_t first = first_[static_cast<std::uint16_t>(wanted)];
    if (first == kNoRow) return false;
    if ((first & kShared) == 0) {
      row = first;
      return true;
    }
    return findShared(static_cast<std::uint16_t>(wanted), from, row);
  }

  /// True when no two searched rows share a number value: the row a search
  /// finds then depends on the value alone, not on where the search starts.
  bool eachValueHasOneRow() const { return eachValueHasOneRow_; }

 private:
  static constexpr std::size_t kValues = 65536;
  static constexpr std::uint32_t kNoRow = 0xFFFFFFFF;
  static constexpr std::uint32_t kShared = 0x80000000;  // the value has several rows: see rows_

  bool findShared(std::uint16_t value, std::size_t from, std::size_t& row) const;

  std::vector<std::uint32_t> first_;  // by value: its row, or kShared, or kNoRow
  // Where several rows share a value: where each value's rows start in rows_
  // (one more for the end), and the rows by value, then in table order.
  std::vector<std::uint32_t> start_;
  std::vector<std::uint32_t> rows_;
  bool eachValueHasOneRow_ = true;
};
