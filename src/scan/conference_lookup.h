#pragma once
// The scan's conference search: the table's rows do not change during the
// scan (only their counters do), so a message finds its row through the
// table's index of number values (model/conference_index.h), as the table's
// circular search from the current row would find it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/conference_index.h"
#include "model/conference_table.h"

/// The conference number of a header (bytes 123 and 124, low byte first) as
/// the signed 16-bit value that a row's numberValue is compared with.
inline std::int16_t conferenceNumber(unsigned char low, unsigned char high) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | high << 8));
}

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
    current_ = row < table_.rowCount() ? row : 0;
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
  static constexpr std::uint32_t kNotFound = 0xFFFFFFFF;

  const ConferenceTable& table_;
  ConferenceIndex index_;
  std::size_t current_ = 0;
  // The last value searched and its answer: a search for it again from
  // where it left the cursor finds the same (messages of one conference
  // mostly come together).
  bool lastValueKnown_ = false;
  std::int16_t lastValue_ = 0;
  bool lastFound_ = false;
  std::vector<std::uint32_t> byName_;  // by the row searched from
  std::string name_;
  bool nameKnown_ = false;
};
