/*
 * Finds a message's table row by number or name; both searches start from and move the same
 * cursor, and remembered answers spare repeated searches.
 */
#include "scan/conference_lookup.h"

#include <algorithm>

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
  // This search moves the cursor, so findByValue's remembered answer may no longer agree with it.
  lastValueKnown_ = false;
  if (!nameKnown_ || name != name_) {
    byName_.assign(table_.rowCount(), 0);
    name_ = std::string(name);
    nameKnown_ = true;
  }
  // With duplicate names the match depends on the row searched from, hence one slot per starting
  // row.
  std::uint32_t& known = byName_[current_];
  if (known == 0) {
    std::string_view wanted = name_;
    RowCursor cursor{current_};
    bool found = table_.findFrom(cursor, [wanted](const ConferenceRecord& row) { return row.name.view() == wanted; });
    known = found ? static_cast<std::uint32_t>(cursor.row + 1) : kNotFound;
  }
  current_ = known == kNotFound ? 0 : known - 1u;
  return known != kNotFound;
}
