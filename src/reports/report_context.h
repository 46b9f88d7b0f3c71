#pragma once
// What a usage report is drawn from: the table, the grand totals, the
// heading's texts and the settings that shape the charts.

#include <cstdint>
#include <string_view>

#include "model/conference_table.h"
#include "model/counts.h"
#include "model/report_period.h"
#include "model/run_settings.h"

/// The texts of the period line: the BBS name and the two dates (either may be empty).
struct ReportHeading {
  std::string_view bbsName;
  std::string_view startDateText;
  std::string_view endDateText;
};

/// What the settings ask of the bar charts.
struct ChartOptions {
  std::int32_t readerScale = 1;  // messages per bar character in the conference section
  bool totalBarOnly = false;     // the totals section only
  bool confOnly = false;         // each conference as one bar of its messages
  bool barChartOnly = false;     // the charts are the only usage report (the ANSI file clears the screen)
};

/// One usage report's inputs; all of them are read only.
struct ReportContext {
  const ConferenceTable& table;
  const GrandTotals& totals;  // after the history merge
  ReportHeading heading;
  ChartOptions charts;
};

/// The context of the run's reports, with `readerScale` for the charts.
inline ReportContext reportContextOf(const RunSettings& settings, const ConferenceTable& table,
                                     const GrandTotals& totals, const ReportDates& dates, std::int32_t readerScale) {
  return ReportContext{table,
                       totals,
                       {settings.bbsName.view(), dates.startDateText.view(), dates.endDateText.view()},
                       {readerScale, settings.totalBarOnly, settings.confOnly, settings.barChartOnly}};
}
