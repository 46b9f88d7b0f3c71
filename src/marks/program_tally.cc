/*
 * Counts the messages of a scan by the program that wrote them and turns the counts into sorted
 * tables. Each name gets a small id, and the counts by row, for the run and for the relay tags are
 * all kept by that id. Ids hold only within one tally, so merging translates the later tally's ids
 * through their names first. The census is built last, from the table as its rows then stand.
 */
#include "marks/program_tally.h"

#include <algorithm>
#include <utility>

#include "platform/ascii.h"

ProgramCounts sortedProgramCounts(ProgramCounts counts) {
  std::sort(counts.begin(), counts.end(), [](const ProgramCount& a, const ProgramCount& b) {
    if (a.messages != b.messages) return a.messages > b.messages;
    std::string_view x = a.name.view();
    std::string_view y = b.name.view();
    // Where char is signed, a byte such as 0xFD would sort before the letters without these casts.
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), [](char p, char q) {
      return static_cast<unsigned char>(p) < static_cast<unsigned char>(q);
    });
  });
  return counts;
}

namespace {
ProgramCounts sortedCounts(ProgramCounts counts) { return sortedProgramCounts(std::move(counts)); }

// A table of the census from one of the tally's walks over names.
template <typename ForEach>
ProgramCounts countsOf(ForEach&& forEach) {
  ProgramCounts counts;
  forEach([&](std::string_view name, std::int64_t messages) { counts.push_back({ProgramName(name), messages}); });
  return sortedCounts(std::move(counts));
}
}  // namespace

void MessagePrograms::addTag(const ProgramName& name) {
  for (std::size_t i = 0; i < tagCount; ++i) {
    if (equalsIgnoringCase(tags[i].view(), name.view())) return;
  }
  if (tagCount < tags.size()) tags[tagCount++] = name;
}

// The slot comes from the length and the first and last bytes: "OLX" gives 3 * 31 + 79 * 7 + 88 =
// 734, slot 14 of 16. Names that share a slot replace each other, and comparing the whole name
// keeps one from getting the other's id.
std::uint32_t ProgramTally::idOf(std::string_view name) {
  // Most messages name one of a few programs: those are found again by their bytes.
  std::size_t slot =
      (name.size() * 31 +
       (name.empty() ? 0 : static_cast<unsigned char>(name[0]) * 7 + static_cast<unsigned char>(name.back()))) %
      recent_.size();
  Recent& recent = recent_[slot];
  if (recent.known && recent.name.view() == name) return recent.id;
  std::uint32_t id = idLookedUp(name);
  // A longer name does not fit the slot whole, so it is looked up anew each time.
  if (name.size() <= ProgramName::kMaxLength) {
    recent.name = name;
    recent.id = id;
    recent.known = true;
  }
  return id;
}

// With a room of 1024, the 1024th place is held back for "(others)". The call for that name skips
// the room check, so the recursion goes one level deep at most.
std::uint32_t ProgramTally::idLookedUp(std::string_view name) {
  key_.assign(name);
  for (char& c : key_) c = asciiLower(c);
  auto found = ids_.find(key_);
  if (found != ids_.end()) return found->second;
  // Past the room for names, every new one counts as "(others)".
  if (names_.size() + 1 >= room_ && !equalsIgnoringCase(name, kOtherPrograms)) return idLookedUp(kOtherPrograms);
  auto id = static_cast<std::uint32_t>(names_.size());
  names_.emplace_back(name);
  ids_.emplace(key_, id);
  return id;
}

// The counts reach only to the highest id counted so far, so they may be shorter than the list of
// names.
void ProgramTally::addCount(std::vector<std::int64_t>& counts, std::uint32_t id, std::int64_t count) {
  if (counts.size() <= id) counts.resize(static_cast<std::size_t>(id) + 1, 0);
  counts[id] += count;
}

void ProgramTally::RowCounts::add(std::size_t row, std::uint32_t id, std::int64_t count) {
  // At most half the entries are filled (32 of 64), so the probe below is sure to meet the pair or
  // a free entry and end.
  if ((used_ + 1) * 2 > entries_.size()) grow();
  const std::uint64_t key = std::uint64_t{row} << 32 | id;
  // The mask works because the size is a power of two: 64, then doubled.
  const std::size_t mask = entries_.size() - 1;
  for (std::size_t i = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 40) & mask;; i = (i + 1) & mask) {
    Entry& entry = entries_[i];
    if (entry.key == key) {
      entry.count += count;
      return;
    }
    if (entry.key == kFree) {
      entry.key = key;
      entry.count = count;
      ++used_;
      return;
    }
  }
}

// A pair's place depends on the table's size, so each is added anew. The doubled table has room
// for them all, so add does not call back here.
void ProgramTally::RowCounts::grow() {
  std::vector<Entry> old = std::move(entries_);
  entries_.assign(old.empty() ? 64 : old.size() * 2, Entry{});
  used_ = 0;
  for (const Entry& entry : old) {
    if (entry.key != kFree)
      add(static_cast<std::size_t>(entry.key >> 32), static_cast<std::uint32_t>(entry.key), entry.count);
  }
}

void ProgramTally::countMessage(std::size_t scanRow, const MessagePrograms& message) {
  std::uint32_t program = idOf(message.program.empty() ? kNoMark : message.program.view());
  rows_.add(scanRow, program, 1);
  addCount(run_, program, 1);
  for (std::size_t i = 0; i < message.tagCount; ++i) addCount(tags_, idOf(message.tags[i].view()), 1);
  ++messages_;
}

void ProgramTally::add(const ProgramTally& later) {
  // Indexed by the later tally's id, giving the id here: if its id 0 is "olx" and "OLX" has id 4
  // here, ids[0] is 4. Several may map to "(others)", where their counts add up.
  std::vector<std::uint32_t> ids;
  ids.reserve(later.names_.size());
  for (const ProgramName& name : later.names_) ids.push_back(idOf(name.view()));
  auto addAll = [&](std::vector<std::int64_t>& into, const std::vector<std::int64_t>& from) {
    for (std::size_t id = 0; id < from.size(); ++id) {
      if (from[id] != 0) addCount(into, ids[id], from[id]);
    }
  };
  later.rows_.forEach([&](std::size_t row, std::uint32_t id, std::int64_t count) { rows_.add(row, ids[id], count); });
  addAll(run_, later.run_);
  addAll(tags_, later.tags_);
  messages_ += later.messages_;
}

ProgramCensus programCensusOf(const ConferenceTable& table, const ProgramTally& tally) {
  ProgramCensus census;
  census.taken = true;
  census.form = table.form();
  // The counts by scan row, then each conference's through its row.
  std::vector<ProgramCounts> byScanRow(table.rowCount());
  tally.forEachInRows([&](std::size_t scanRow, std::string_view name, std::int64_t messages) {
    if (scanRow < byScanRow.size()) byScanRow[scanRow].push_back({ProgramName(name), messages});
  });
  std::size_t used = table.usedCount();
  for (std::size_t i = 0; i < used; ++i) {
    const ConferenceRecord& row = table.row(i);
    // A row without a scan place holds 0xFFFFFFFF and fails the bound. Conferences without counted
    // messages are left out.
    if (row.scanRow >= byScanRow.size() || byScanRow[row.scanRow].empty()) continue;
    census.conferences.push_back({row.number, row.name, sortedCounts(byScanRow[row.scanRow])});
  }
  census.run = countsOf([&](auto&& visit) { tally.forEachInRun(visit); });
  census.relayTags = countsOf([&](auto&& visit) { tally.forEachRelayTag(visit); });
  census.messages = tally.messages();
  return census;
}
