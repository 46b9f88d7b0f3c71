#include "marks/program_tally.h"

#include <algorithm>

#include "platform/ascii.h"

namespace {
ProgramCounts sortedCounts(ProgramCounts counts) {
  std::sort(counts.begin(), counts.end(), [](const ProgramCount& a, const ProgramCount& b) {
    if (a.messages != b.messages) return a.messages > b.messages;
    std::string_view x = a.name.view();
    std::string_view y = b.name.view();
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), [](char p, char q) {
      return static_cast<unsigned char>(p) < static_cast<unsigned char>(q);
    });
  });
  return counts;
}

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

std::uint16_t ProgramTally::idOf(std::string_view name) {
  key_.assign(name);
  for (char& c : key_) c = asciiLower(c);
  auto found = ids_.find(key_);
  if (found != ids_.end()) return found->second;
  // Past the room for names, every new one counts as "(others)".
  if (names_.size() >= kMostNames - 1 && !equalsIgnoringCase(name, kOtherPrograms)) return idOf(kOtherPrograms);
  auto id = static_cast<std::uint16_t>(names_.size());
  names_.emplace_back(name);
  ids_.emplace(key_, id);
  return id;
}

void ProgramTally::addCount(std::vector<std::int64_t>& counts, std::uint16_t id, std::int64_t count) {
  if (counts.size() <= id) counts.resize(static_cast<std::size_t>(id) + 1, 0);
  counts[id] += count;
}

void ProgramTally::countMessage(std::size_t scanRow, const MessagePrograms& message) {
  std::uint16_t program = idOf(message.program.empty() ? kNoMark : message.program.view());
  if (scanRow < rows_.size()) addCount(rows_[scanRow], program, 1);
  addCount(run_, program, 1);
  for (std::size_t i = 0; i < message.tagCount; ++i) addCount(tags_, idOf(message.tags[i].view()), 1);
  ++messages_;
}

void ProgramTally::add(const ProgramTally& later) {
  std::vector<std::uint16_t> ids;
  ids.reserve(later.names_.size());
  for (const ProgramName& name : later.names_) ids.push_back(idOf(name.view()));
  auto addAll = [&](std::vector<std::int64_t>& into, const std::vector<std::int64_t>& from) {
    for (std::size_t id = 0; id < from.size(); ++id) {
      if (from[id] != 0) addCount(into, ids[id], from[id]);
    }
  };
  for (std::size_t row = 0; row < rows_.size(); ++row) addAll(rows_[row], later.rows_[row]);
  addAll(run_, later.run_);
  addAll(tags_, later.tags_);
  messages_ += later.messages_;
}

ProgramCensus programCensusOf(const ConferenceTable& table, const ProgramTally& tally) {
  ProgramCensus census;
  census.taken = true;
  std::size_t used = table.usedCount();
  for (std::size_t i = 0; i < used; ++i) {
    const ConferenceRecord& row = table.row(i);
    ProgramCounts programs = countsOf([&](auto&& visit) { tally.forEachInRow(row.scanRow, visit); });
    if (programs.empty()) continue;
    census.conferences.push_back({row.number, row.name, std::move(programs)});
  }
  census.run = countsOf([&](auto&& visit) { tally.forEachInRun(visit); });
  census.relayTags = countsOf([&](auto&& visit) { tally.forEachRelayTag(visit); });
  census.messages = tally.messages();
  return census;
}
