/*
 * Finds conference rows from the shared cursor, keeping outcomes by starting row so that a repeat
 * only moves the cursor, except in findByValue, which searches the table every time.
 */
#include "analysis/conference_lookup.h"

#include <string>

ConferenceLookup::ConferenceLookup(const ConferenceTable& table)
    : table_(table), byNumber_(new std::uint16_t[kConferenceRows * 256]()) {
  for (std::size_t i = 0; i < kConferenceRows; ++i) values_[i] = numberValue(table.row(i).number.view());
}

template <typename Match>
bool ConferenceLookup::answer(std::uint16_t& known, Match&& match) {
  if (known == 0) {
    bool found = table_.findFrom(cursor_, match);
    known = found ? static_cast<std::uint16_t>(cursor_.row + 1) : kNotFound;
    return found;
  }
  if (known == kNotFound) {
    cursor_.row = 0;
    return false;
  }
  cursor_.row = known - 1u;
  return true;
}

bool ConferenceLookup::findByNumber(unsigned wanted) {
  int value = static_cast<int>(wanted & 0xFF);
  // The slot belongs to the row the search starts from and is bound before the cursor moves: row 3
  // with wanted 7 uses slot 775.
  return answer(byNumber_[cursor_.row * 256 + static_cast<std::size_t>(value)],
                [this, value](const ConferenceRecord& row) { return values_[indexOf(row)] == value; });
}

bool ConferenceLookup::findByValue(int wanted) {
  return table_.findFrom(cursor_,
                         [this, wanted](const ConferenceRecord& row) { return values_[indexOf(row)] == wanted; });
}

bool ConferenceLookup::findByName(std::string_view name) {
  // The slots are indexed by starting row alone, so a different name must void them all.
  if (!nameKnown_ || name != name_) {
    byName_.fill(0);
    name_ = std::string(name);
    nameKnown_ = true;
  }
  std::string_view wanted = name_;
  return answer(byName_[cursor_.row], [wanted](const ConferenceRecord& row) { return row.name.view() == wanted; });
}
