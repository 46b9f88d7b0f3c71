#pragma once
// The report period texts and the list-mode date filter.

#include <cstdint>

#include "model/report_period.h"
#include "model/run_settings.h"
#include "platform/system.h"

/// Today's date (local time of `now`, seconds since 1970) as startDateText
/// when cumulativeData is on and the save file does not exist yet (this run
/// starts the history), otherwise as endDateText.
void stampReportDates(const RunSettings& settings, ReportDates& dates, std::int64_t now = currentTime());

/// In list mode with an existing save file: dateFilter from the save file's
/// last-change time, as a local date.
void readDateFilter(const RunSettings& settings, ReportDates& dates);
