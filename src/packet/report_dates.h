#pragma once
// The report period texts and the list-mode date filter.

#include <cstdint>
#include <string>

#include "app/run_settings.h"
#include "platform/fixed_text.h"
#include "platform/system.h"

/// The list-mode date limit: the save file's last change as a local date.
struct DateFilter {
  bool set = false;
  std::int16_t month = 0;
  std::int16_t day = 0;
  std::int16_t year = 0;  // years since 1900: 90 for 1990, 126 for 2026
};

/// Start and end of the period the counts cover, and the date filter.
struct ReportDates {
  FixedText<11> startDateText;
  FixedText<11> endDateText;
  DateFilter dateFilter;
};

/// A date as the reports write it: month/day/year, the year with two digits
/// (12/22/26, 1/5/05), month and day without leading zeros.
std::string dateText(const CalendarDate& date);

/// Today's date (local time of `now`, seconds since 1970) as startDateText
/// when cumulativeData is on and the save file does not exist yet (this run
/// starts the history), otherwise as endDateText.
void stampReportDates(const RunSettings& settings, ReportDates& dates, std::int64_t now = currentTime());

/// In list mode with an existing save file: dateFilter from the save file's
/// last-change time, as a local date.
void readDateFilter(const RunSettings& settings, ReportDates& dates);
