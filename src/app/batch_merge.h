#pragma once
// The counts of a batch's inputs added into one run's: the rows of each
// input (after its renumbering) added to the row of the same conference
// number, its census to the census of the same conference, in the order the
// inputs were named, so that the sums are those of one-input runs of them.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/conference_table.h"
#include "model/program_census.h"
#include "platform/system.h"

/// The batch's conferences and census, input after input.
class BatchTotals {
 public:
  /// Adds an input's table: each used row's counts to the row of its number,
  /// whose number text and name become the input's when it is at least as
  /// new as the input that named the row before (the date of its control
  /// file; an input without a date is older than every dated one), so the
  /// newest names it and, of two as new, the later named.
  void addTable(const ConferenceTable& table, std::optional<CalendarDate> date);

  /// Adds an input's census: its tables added by program name without
  /// regard to case (the spelling met first kept), conference by number.
  void addCensus(const ProgramCensus& census);

  /// The table of every conference met, in ascending order of number: the
  /// DOS table where every input's was one and 256 rows hold them, else a
  /// whole table.
  ConferenceTable table() const;

  /// The census of the conferences of `table` (made by table()), or one not
  /// taken when no input's was.
  ProgramCensus census(const ConferenceTable& table) const;

 private:
  struct Row {
    ConferenceRecord record;
    std::int64_t dateKey = -1;
  };
  std::map<std::int32_t, Row> rows_;
  bool whole_ = false;
  bool censusTaken_ = false;
  std::map<std::int32_t, ProgramCounts> conferencePrograms_;
  ProgramCounts run_;
  ProgramCounts relayTags_;
  std::int64_t censusMessages_ = 0;
};

/// The date as a number that orders dates (yyyymmdd), -1 for none.
std::int64_t dateKeyOf(std::optional<CalendarDate> date);
