#include "analysis/conference_lookup.h"

#include <string>

ConferenceLookup::ConferenceLookup(ConferenceTable& table)
    : table_(table), byNumber_(new std::uint16_t[kConferenceRows * 256]()) {
  for (std::size_t i = 0; i < kConferenceRows; ++i) values_[i] = numberValue(table.row(i).number.view());
}

template <typename Match>
bool ConferenceLookup::answer(std::uint16_t& known, Match&& match) {
  if (known == 0) {
    bool found = table_.findFromCurrent(match);
    known = found ? static_cast<std::uint16_t>(table_.currentIndex() + 1) : kNotFound;
    return found;
  }
  if (known == kNotFound) {
    table_.setCurrent(0);
    return false;
  }
  table_.setCurrent(known - 1u);
  return true;
}

bool ConferenceLookup::findByNumber(unsigned wanted) {
  int value = static_cast<int>(wanted & 0xFF);
  return answer(byNumber_[table_.currentIndex() * 256 + static_cast<std::size_t>(value)],
                [this, value](const ConferenceRecord& row) { return values_[indexOf(row)] == value; });
}

bool ConferenceLookup::findByValue(int wanted) {
  return table_.findFromCurrent([this, wanted](const ConferenceRecord& row) { return values_[indexOf(row)] == wanted; });
}

bool ConferenceLookup::findByName(std::string_view name) {
  if (!nameKnown_ || name != name_) {
    byName_.fill(0);
    name_ = std::string(name);
    nameKnown_ = true;
  }
  std::string_view wanted = name_;
  return answer(byName_[table_.currentIndex()],
                [wanted](const ConferenceRecord& row) { return row.name.view() == wanted; });
}
