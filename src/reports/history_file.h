#pragma once
// The history file that carries the counts from run to run.

#include <cstdint>

#include "analysis/conference_table.h"
#include "analysis/grand_totals.h"
#include "app/run_settings.h"
#include "packet/report_dates.h"

/// What the merge decided, for the writing.
struct HistoryState {
  bool existed = false;
  bool addMode = false;
};

void mergeHistoryFile(const RunSettings& settings, std::int64_t inputTime, ConferenceTable& table,
                      GrandTotals& totals, ReportDates& dates, HistoryState& history);
void writeHistoryFile(const RunSettings& settings, const ConferenceTable& table, const ReportDates& dates,
                      const HistoryState& history);
