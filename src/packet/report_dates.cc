/*
 * Fills in report dates from the clock and from the state of the history file. Both functions look
 * at that file as it stands when they are called, so they must run before the history is created
 * or rewritten.
 */
#include "packet/report_dates.h"

#include <optional>

#include "model/date_texts.h"
#include "platform/files.h"
#include "platform/run_end.h"

void stampReportDates(const Plan& plan, ReportDates& dates, std::int64_t now) {
  std::string today = dateText(localDate(now));
  bool startsHistory = plan.keepsHistory && !fileExists(plan.historyPath.view());
  if (startsHistory) {
    dates.startDateText = today;
  } else {
    dates.endDateText = today;
  }
}

void readDateFilter(const Plan& plan, const Input& input, ReportDates& dates) {
  if (!input.listMode) return;
  std::optional<std::int64_t> changed = modificationTime(plan.historyPath.view());
  if (!changed) return;
  CalendarDate date = localDate(*changed);
  dates.dateFilter.set = true;
  dates.dateFilter.month = static_cast<std::int16_t>(date.month);
  dates.dateFilter.day = static_cast<std::int16_t>(date.day);
  // Kept as a distance from kFilterYearBase: a year compared with it needs the same base taken
  // off.
  dates.dateFilter.year = static_cast<std::int16_t>(date.year - kFilterYearBase);
}
