#pragma once
// The history file that carries the counts from run to run: line 1 the date
// the history began, then one block of 11 lines per conference (name, number
// and the nine counters in record order).

#include <cstdint>

#include "model/conference_table.h"
#include "model/counts.h"
#include "model/input.h"
#include "model/plan.h"
#include "model/report_period.h"
#include "platform/file_lock.h"
#include "platform/fixed_text.h"
#include "platform/staged_file.h"

/// What the merge found, for the writing.
struct HistoryState {
  bool existed = false;  // a history file was there and was read
  bool addMode = false;  // its counts were added (else they replaced the row counts)
};

/// What the merge of the history file gives: the counts of every row and the
/// totals after it, the date the history began and how it merged. Where no
/// history was merged (state.existed is false), the counts are the table's
/// as they stand, and `counts` holds none.
struct HistoryMerge {
  TableCounts counts;
  FixedText<11> startDateText;  // line 1 of the history, when one was read
  HistoryState state;
};

/// When the history is kept: stages its new file beside it (beside the
/// target of a link; the file found in any letter case when there is one),
/// so that a history that cannot be written is refused before the scan with
/// "Could not create" and the system's text.
void stageHistoryFile(const Plan& plan, StagedFile& staged);

/// When the history is kept: the exclusive lock of the history file, to be
/// held across its merge and its writing, so that runs at the same time each
/// add their counts to the others'. The lock file lies beside the history
/// (beside the target of a link), named as it with ".lock" added, and is
/// removed with the lock. A run that has to wait says so on the console. A
/// lock that cannot be taken (the lock file is a link, a directory or a file
/// that cannot be written, or there is no room for it) ends the run with
/// "Unable to lock" and the system's text: without it, runs at the same time
/// would lose each other's counts.
FileLock lockHistoryFile(const Plan& plan);

/// When the history is kept and its file exists: the table's counts with the
/// file's blocks merged into the rows with the same number value, added when
/// the file is older than the last message file (or for a list) and put in
/// place of the counts otherwise, their totals, and line 1 of the file. A file
/// that exists but cannot be opened ends the run; so does, for a DOS table, a
/// file that holds a conference of the walk modes (a number over 9999 or a
/// name over 19 bytes), which the DOS table would drop when the file is
/// written again: "NAME" holds conferences the DOS scan cannot keep, status
/// 1, the file left as it was.
HistoryMerge mergeHistoryFile(const Plan& plan, const Input& input, std::int64_t inputTime,
                              const ConferenceTable& table);

/// When a history was merged: its counts into the rows of the table and the
/// totals, and its start date into the report dates.
void takeMergedCounts(const HistoryMerge& merge, ConferenceTable& table, GrandTotals& totals, ReportDates& dates);

/// When the history is kept, unless an existing file was merged in replace
/// mode: writes the start date and a block for every used row with a number
/// and messages into the staged file and puts it in place, so a failed write
/// keeps the old history; a failure ends the run. A history not written is
/// dropped from the stage.
void writeHistoryFile(const Plan& plan, const ConferenceTable& table, const ReportDates& dates,
                      const HistoryState& history, StagedFile& staged);
