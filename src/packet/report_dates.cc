#include "packet/report_dates.h"

#include <optional>

#include "model/date_texts.h"
#include "platform/files.h"
#include "platform/run_end.h"

void stampReportDates(const RunSettings& settings, ReportDates& dates, std::int64_t now) {
  std::string today = dateText(localDate(now));
  bool startsHistory = settings.cumulativeData && !fileExists(settings.saveFileName.view());
  if (startsHistory) {
    dates.startDateText = today;
  } else {
    dates.endDateText = today;
  }
}

void readDateFilter(const RunSettings& settings, ReportDates& dates) {
  if (!settings.listMode) return;
  std::optional<std::int64_t> changed = modificationTime(settings.saveFileName.view());
  if (!changed) return;
  CalendarDate date = localDate(*changed);
  dates.dateFilter.set = true;
  dates.dateFilter.month = static_cast<std::int16_t>(date.month);
  dates.dateFilter.day = static_cast<std::int16_t>(date.day);
  dates.dateFilter.year = static_cast<std::int16_t>(date.year - kFilterYearBase);
}
