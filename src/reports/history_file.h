#pragma once
// The history file that carries the counts from run to run: line 1 the date
// the history began, then one block of 11 lines per conference (name, number
// and the nine counters in record order).

#include <cstdint>

#include "model/conference_table.h"
#include "model/counts.h"
#include "model/report_period.h"
#include "model/run_settings.h"
#include "platform/file_lock.h"

/// What the merge found, for the writing.
struct HistoryState {
  bool existed = false;  // a history file was there and was read
  bool addMode = false;  // its counts were added (else they replaced the row counts)
};

/// With cumulativeData: the exclusive lock of the history file, to be held
/// across its merge and its writing, so that runs at the same time each add
/// their counts to the others'. The lock file lies beside the history (beside
/// the target of a link), named as it with ".lock" added, and is removed with
/// the lock. A run that has to wait says so on the console. Where no lock file
/// can be made, the history's directory cannot take a new history either, and
/// the run goes on without the lock.
FileLock lockHistoryFile(const RunSettings& settings);

/// With cumulativeData and an existing history file: merges its blocks into
/// the rows with the same number value, adding them when the file is older
/// than the last message file (or in list mode) and putting them in place of
/// the counts otherwise; takes startDateText from line 1 and recomputes the
/// grand totals. A file that exists but cannot be opened ends the run.
void mergeHistoryFile(const RunSettings& settings, std::int64_t inputTime, ConferenceTable& table, GrandTotals& totals,
                      ReportDates& dates, HistoryState& history);

/// With cumulativeData, unless an existing file was merged in replace mode:
/// writes the start date and a block for every used row with a number and
/// messages. The file is replaced atomically, so a failed write keeps the old
/// history; a failure ends the run.
void writeHistoryFile(const RunSettings& settings, const ConferenceTable& table, const ReportDates& dates,
                      const HistoryState& history);
