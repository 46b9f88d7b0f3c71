#pragma once
// The report period texts and the list-mode date filter.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/report_period.h"
#include "model/run_settings.h"
#include "platform/system.h"

/// A date as the reports write it: month/day/year, the year with two digits
/// (12/22/26, 1/5/05), month and day without leading zeros.
std::string dateText(const CalendarDate& date);

/// Today's date (local time of `now`, seconds since 1970) as startDateText
/// when cumulativeData is on and the save file does not exist yet (this run
/// starts the history), otherwise as endDateText.
void stampReportDates(const RunSettings& settings, ReportDates& dates, std::int64_t now = currentTime());

/// A report date text as an ISO 8601 date (2026-12-22), or nothing when it is
/// no valid month/day/year. A year of one or two digits is 2000-2079 for 0-79
/// and 1980-1999 for 80-99, as the date filter reads them; three digits count
/// from 1900 (100 is 2000), four are taken as they are.
std::optional<std::string> isoDateOf(std::string_view text);

/// In list mode with an existing save file: dateFilter from the save file's
/// last-change time, as a local date.
void readDateFilter(const RunSettings& settings, ReportDates& dates);
