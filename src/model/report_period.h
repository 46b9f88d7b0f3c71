#pragma once
// The period the report covers, and the list-mode date filter.

#include <cstdint>

#include "platform/fixed_text.h"

/// The year the date filter's years count from.
inline constexpr int kFilterYearBase = 1900;

/// The list-mode date limit: the save file's last change as a local date.
struct DateFilter {
  bool set = false;
  std::int16_t month = 0;
  std::int16_t day = 0;
  std::int16_t year = 0;  // years since 1900: 90 for 1990, 126 for 2026
};

/// Start and end of the period the counts cover (month/day/year texts, each
/// possibly empty), and the date filter.
struct ReportDates {
  FixedText<11> startDateText;
  FixedText<11> endDateText;
  DateFilter dateFilter;
};
