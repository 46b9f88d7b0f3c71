/*
 * Folds each input's conference rows and program counts into maps keyed by shownNumber, then
 * builds one merged table and one merged census from them. The builders leave the totals
 * untouched, so more inputs can be added afterwards. table() has to come first, because its rows
 * give the census its form, names and order.
 */
#include "app/batch_merge.h"

#include <utility>

#include "marks/program_tally.h"
#include "platform/ascii.h"
#include "platform/wrapping.h"

namespace {

// Adds one table of a census into another, by name without regard to case.
void addCounts(ProgramCounts& into, const ProgramCounts& counts) {
  // An entry appended here is seen by later entries of the same input, so Abc with 2 and ABC with
  // 3 end as Abc with 5.
  for (const ProgramCount& count : counts) {
    bool found = false;
    for (ProgramCount& known : into) {
      if (equalsIgnoringCase(known.name.view(), count.name.view())) {
        known.messages += count.messages;
        found = true;
        break;
      }
    }
    if (!found) into.push_back(count);
  }
}

}  // namespace

std::int64_t dateKeyOf(std::optional<CalendarDate> date) {
  if (!date) return -1;
  // Month and day take two decimal digits each: 15 March 1996 gives 19960000 + 300 + 15 =
  // 19960315.
  return std::int64_t{date->year} * 10000 + date->month * 100 + date->day;
}

void BatchTotals::addTable(const ConferenceTable& table, std::optional<CalendarDate> date) {
  if (table.form() == TableForm::Whole) whole_ = true;
  const std::int64_t key = dateKeyOf(date);
  for (std::size_t i = 0; i < table.usedCount(); ++i) {
    const ConferenceRecord& row = table.row(i);
    auto [at, fresh] = rows_.try_emplace(shownNumber(table, row));
    Row& merged = at->second;
    for (Counter counter : kAllCounters) {
      merged.record.counts[counter] = wrapAdd(merged.record.counts[counter], row.counts[counter]);
    }
    // Counts were added whatever the date. With keys 19960315, -1 and 19960315 in turn, the first
    // and third inputs name the row.
    if (fresh || key >= merged.dateKey) {
      merged.record.number = row.number;
      merged.record.name = row.name;
      merged.dateKey = key;
    }
  }
}

void BatchTotals::addCensus(const ProgramCensus& census) {
  if (!census.taken) return;
  censusTaken_ = true;
  for (const ConferencePrograms& conference : census.conferences) {
    addCounts(conferencePrograms_[shownNumber(census.form, conference.number.view())], conference.programs);
  }
  addCounts(run_, census.run);
  addCounts(relayTags_, census.relayTags);
  censusMessages_ += census.messages;
}

ConferenceTable BatchTotals::table() const {
  std::vector<ConferenceRecord> rows;
  rows.reserve(rows_.size());
  // The map iterates by ascending key, which puts the rows in order without a sort.
  for (const auto& [number, row] : rows_) rows.push_back(row.record);
  if (whole_ || rows.size() > kConferenceRows) return ConferenceTable::whole(std::move(rows));
  ConferenceTable dos;
  for (std::size_t i = 0; i < rows.size(); ++i) dos.row(i) = rows[i];
  dos.endAfter(rows.size());
  return dos;
}

ProgramCensus BatchTotals::census(const ConferenceTable& table) const {
  ProgramCensus census;
  if (!censusTaken_) return census;
  census.taken = true;
  census.form = table.form();
  for (std::size_t i = 0; i < table.usedCount(); ++i) {
    const ConferenceRecord& row = table.row(i);
    auto found = conferencePrograms_.find(shownNumber(table, row));
    // The run's totals are summed separately, so a conference skipped here still counts in them.
    if (found == conferencePrograms_.end() || found->second.empty()) continue;
    census.conferences.push_back({row.number, row.name, sortedProgramCounts(found->second)});
  }
  census.run = sortedProgramCounts(run_);
  census.relayTags = sortedProgramCounts(relayTags_);
  census.messages = censusMessages_;
  return census;
}
