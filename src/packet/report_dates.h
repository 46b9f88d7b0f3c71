#pragma once
// The report period texts and the list-mode date filter.

#include <cstdint>

#include "app/run_settings.h"
#include "platform/fixed_text.h"

/// The list-mode date limit.
struct DateFilter {
  bool set = false;
  std::int16_t month = 0;
  std::int16_t day = 0;
  std::int16_t year = 0;
};

/// Start and end of the period the counts cover, and the date filter.
struct ReportDates {
  FixedText<11> startDateText;
  FixedText<11> endDateText;
  DateFilter dateFilter;
};

void stampReportDates(const RunSettings& settings, ReportDates& dates);
void readDateFilter(const RunSettings& settings, ReportDates& dates);
