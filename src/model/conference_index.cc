#include "model/conference_index.h"

#include <algorithm>

ConferenceIndex::ConferenceIndex(const ConferenceTable& table, RowTest keeps) : first_(kValues, kNoRow) {
  // The search goes down from its row to the row before the next end row, so
  // from the first row it compares every row up to the first end row after
  // it: the used rows, or the first row and those after it when the first is
  // itself an end row (a reader may leave its name empty and fill the rest).
  std::size_t searched = std::min<std::size_t>(1, table.rowCount());
  while (searched < table.rowCount() && !table.isEndRow(searched)) ++searched;
  // The value of a searched row the index holds, or kNoRow.
  auto valueOf = [&](std::size_t i) -> std::uint32_t {
    const ConferenceRecord& row = table.row(i);
    if (keeps && !keeps(row)) return kNoRow;
    return static_cast<std::uint16_t>(numberValue(row.number.view()));
  };
  for (std::size_t i = 0; i < searched; ++i) {
    std::uint32_t value = valueOf(i);
    if (value == kNoRow) continue;
    if (first_[value] == kNoRow) {
      first_[value] = static_cast<std::uint32_t>(i);
    } else {
      first_[value] = kShared;
      eachValueHasOneRow_ = false;
    }
  }
  if (eachValueHasOneRow_) return;
  // The rows of the values several rows share, placed in table order.
  start_.assign(kValues + 1, 0);
  for (std::size_t i = 0; i < searched; ++i) {
    std::uint32_t value = valueOf(i);
    if (value != kNoRow && first_[value] == kShared) ++start_[value + 1];
  }
  for (std::size_t v = 0; v < kValues; ++v) start_[v + 1] += start_[v];
  rows_.resize(start_[kValues]);
  std::vector<std::uint32_t> placed(start_.begin(), start_.end() - 1);
  for (std::size_t i = 0; i < searched; ++i) {
    std::uint32_t value = valueOf(i);
    if (value != kNoRow && first_[value] == kShared) rows_[placed[value]++] = static_cast<std::uint32_t>(i);
  }
}

bool ConferenceIndex::findShared(std::uint16_t value, std::size_t from, std::size_t& row) const {
  const std::uint32_t* first = rows_.data() + start_[value];
  const std::uint32_t* last = rows_.data() + start_[value + 1u];
  // The first such row at or after `from`, else the first from the top.
  const std::uint32_t* at = std::lower_bound(first, last, from, [](std::uint32_t r, std::size_t f) { return r < f; });
  row = at != last ? *at : *first;
  return true;
}
