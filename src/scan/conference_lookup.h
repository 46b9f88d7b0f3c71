#pragma once
// The scan's conference search. The table's circular search from the current
// row finds the first matching row at or after it, else the first matching
// row from the top (up to the first end row after the first row), and the
// rows do not change during the scan (only their counters do): so the rows of
// each number value are listed once, in table order, and a search costs one
// look in a small hash table however far its row lies from the last one, for
// any 16-bit number.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/conference_table.h"

/// The conference number of a header (bytes 123 and 124, low byte first) as
/// the signed 16-bit value that a row's numberValue is compared with.
inline std::int16_t conferenceNumber(unsigned char low, unsigned char high) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | high << 8));
}

/// The table's rows by number value, built once and only read afterwards (a
/// few KiB), so that several scans could share one.
class ConferenceIndex {
 public:
  /// Takes the rows' number values; the rows' numbers must not change while
  /// the index is used.
  explicit ConferenceIndex(const ConferenceTable& table);

  /// The row ConferenceTable::findFrom finds for `wanted` from row `from`:
  /// true with `row` set, or false (the search's cursor then goes to the first row).
  bool find(std::int16_t wanted, std::size_t from, std::size_t& row) const;

  /// True when no two searched rows share a number value: the row a search
  /// finds then depends on the value alone, not on where the search starts.
  bool eachValueHasOneRow() const { return eachValueHasOneRow_; }

 private:
  // One number value: where its rows start in rows_, and how many there are.
  struct Slot {
    std::int16_t value = 0;
    std::uint16_t start = 0;
    std::uint16_t count = 0;  // 0: an empty slot
  };
  static constexpr std::size_t kSlots = 512;  // at most 256 values: at most half full
  static std::size_t slotOf(std::int16_t value);

  std::array<std::int16_t, kConferenceRows> values_{};
  std::array<std::uint8_t, kConferenceRows> rows_{};  // the searched rows by value, then in table order
  std::array<Slot, kSlots> slots_{};
  bool eachValueHasOneRow_ = true;
};

/// The scan's look-up: the index and the search's cursor (on the first row
/// at start), which the scan owns.
class ConferenceLookup {
 public:
  /// The rows' numbers and names must not change while the lookup is used.
  explicit ConferenceLookup(const ConferenceTable& table);

  /// The row the last search found (the first row after a failed one).
  std::size_t currentRow() const { return current_; }
  /// The rows by number value.
  const ConferenceIndex& index() const { return index_; }
  /// Puts the cursor where an earlier search left it (a walk resumed in a new stretch).
  void moveTo(std::size_t row) {
    current_ = row < kConferenceRows ? row : 0;
    lastValueKnown_ = false;
  }

  /// The row whose number value equals `wanted` under numberValue's signed
  /// 16-bit wrap, as findFrom finds it: true with the cursor on the match,
  /// false with it on the first row.
  bool findByValue(std::int16_t wanted);

  /// The row whose name equals `name` byte for byte. Answers are remembered
  /// for one name at a time.
  bool findByName(std::string_view name);

 private:
  // A remembered answer: 0 unknown, row + 1 found, kNotFound none.
  static constexpr std::uint16_t kNotFound = 0xFFFF;

  const ConferenceTable& table_;
  ConferenceIndex index_;
  std::size_t current_ = 0;
  // The last value searched and its answer: a search for it again from
  // where it left the cursor finds the same (messages of one conference
  // mostly come together).
  bool lastValueKnown_ = false;
  std::int16_t lastValue_ = 0;
  bool lastFound_ = false;
  std::array<std::uint16_t, kConferenceRows> byName_{};
  std::string name_;
  bool nameKnown_ = false;
};
