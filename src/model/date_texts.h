#pragma once
// The report dates as texts: the month/day/year form the reports and the
// history file write, and its ISO 8601 form for the JSON document and the
// web page.

#include <optional>
#include <string>
#include <string_view>

#include "platform/system.h"

/// A date as the reports write it: month/day/year, the year with two digits
/// (12/22/26, 1/5/05), month and day without leading zeros.
std::string dateText(const CalendarDate& date);

/// A report date text as an ISO 8601 date (2026-12-22), or nothing when it is
/// no valid month/day/year. A year of one or two digits is 2000-2079 for 0-79
/// and 1980-1999 for 80-99, as the date filter reads them; three digits count
/// from 1900 (100 is 2000), four are taken as they are.
std::optional<std::string> isoDateOf(std::string_view text);
