#pragma once
// The report period texts and the list-mode date filter.

#include <cstdint>

#include "model/input.h"
#include "model/plan.h"
#include "model/report_period.h"
#include "platform/system.h"

/// Today's date (local time of `now`, seconds since 1970) as startDateText
/// when the history is kept and its file does not exist yet (this run starts
/// the history), otherwise as endDateText.
void stampReportDates(const Plan& plan, ReportDates& dates, std::int64_t now = currentTime());

/// For a list, with an existing history file: dateFilter from the history
/// file's last-change time, as a local date.
void readDateFilter(const Plan& plan, const Input& input, ReportDates& dates);
