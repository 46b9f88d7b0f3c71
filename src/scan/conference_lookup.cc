#include "scan/conference_lookup.h"

#include <algorithm>

ConferenceIndex::ConferenceIndex(const ConferenceTable& table) {
  for (std::size_t i = 0; i < kConferenceRows; ++i) values_[i] = numberValue(table.row(i).number.view());
  // The search goes down from its row to the row before the next end row, so
  // from the first row it compares every row up to the first end row after
  // it: the used rows, or the first row and those after it when the first is
  // itself an end row (a reader may leave its name empty and fill the rest).
  std::size_t searched = 1;
  while (searched < kConferenceRows && !table.isEndRow(searched)) ++searched;
  for (std::size_t i = 0; i < searched; ++i) rows_[i] = static_cast<std::uint8_t>(i);
  std::stable_sort(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(searched),
                   [this](std::uint8_t a, std::uint8_t b) { return values_[a] < values_[b]; });
  for (std::size_t start = 0; start < searched;) {
    std::int16_t value = values_[rows_[start]];
    std::size_t end = start;
    while (end < searched && values_[rows_[end]] == value) ++end;
    if (end - start > 1) eachValueHasOneRow_ = false;
    std::size_t slot = slotOf(value);
    while (slots_[slot].count != 0) slot = (slot + 1) % kSlots;
    slots_[slot] = {value, static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(end - start)};
    start = end;
  }
}

std::size_t ConferenceIndex::slotOf(std::int16_t value) {
  return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(value)) * 2654435761u >> 16) % kSlots;
}

bool ConferenceIndex::find(std::int16_t wanted, std::size_t from, std::size_t& row) const {
  // The row searched from is compared first: a run of messages of one
  // conference costs one comparison each.
  if (from >= kConferenceRows) from = 0;
  if (values_[from] == wanted) {
    row = from;
    return true;
  }
  std::size_t slot = slotOf(wanted);
  while (slots_[slot].count != 0 && slots_[slot].value != wanted) slot = (slot + 1) % kSlots;
  const Slot& found = slots_[slot];
  if (found.count == 0) return false;
  // The first such row at or after `from`, else the first from the top.
  const std::uint8_t* first = rows_.data() + found.start;
  const std::uint8_t* last = first + found.count;
  const std::uint8_t* at = std::find_if(first, last, [from](std::uint8_t r) { return r >= from; });
  row = at != last ? *at : *first;
  return true;
}

ConferenceLookup::ConferenceLookup(const ConferenceTable& table) : table_(table), index_(table) {}

bool ConferenceLookup::findByValue(std::int16_t wanted) {
  if (lastValueKnown_ && wanted == lastValue_) return lastFound_;
  std::size_t row = 0;
  bool found = index_.find(wanted, current_, row);
  current_ = found ? row : 0;
  lastValueKnown_ = true;
  lastValue_ = wanted;
  lastFound_ = found;
  return found;
}

bool ConferenceLookup::findByName(std::string_view name) {
  lastValueKnown_ = false;
  if (!nameKnown_ || name != name_) {
    byName_.fill(0);
    name_ = std::string(name);
    nameKnown_ = true;
  }
  std::uint16_t& known = byName_[current_];
  if (known == 0) {
    std::string_view wanted = name_;
    RowCursor cursor{current_};
    bool found = table_.findFrom(cursor, [wanted](const ConferenceRecord& row) { return row.name.view() == wanted; });
    known = found ? static_cast<std::uint16_t>(cursor.row + 1) : kNotFound;
  }
  current_ = known == kNotFound ? 0 : known - 1u;
  return known != kNotFound;
}
