#pragma once
// What a usage report is drawn from: the table, the grand totals, the
// heading's texts and the options that shape the charts.

#include <cstdint>
#include <string_view>

#include "model/conference_table.h"
#include "model/counts.h"
#include "model/input.h"
#include "model/plan.h"
#include "model/report_period.h"

/// The texts of the period line: the BBS name and the two dates (either may be empty).
struct ReportHeading {
  std::string_view bbsName;
  std::string_view startDateText;
  std::string_view endDateText;
};

/// What the options ask of the bar charts.
struct ChartOptions {
  ChartScale scale;           // messages per bar character in the conference section
  bool totalBarOnly = false;  // the totals section only
  bool confOnly = false;      // each conference as one bar of its messages
  bool barChartOnly = false;  // the charts are the only usage report (the ANSI file clears the screen)
};

/// One usage report's inputs; all of them are read only.
struct ReportContext {
  const ConferenceTable& table;
  const GrandTotals& totals;  // after the history merge
  ReportHeading heading;
  ChartOptions charts;
};

/// The heading of the input's reports: its BBS name and the report period.
inline ReportHeading headingOf(const Input& input, const ReportDates& dates) {
  return {input.bbsName.view(), dates.startDateText.view(), dates.endDateText.view()};
}

/// The context of the run's reports.
inline ReportContext reportContextOf(const Plan& plan, const ConferenceTable& table, const GrandTotals& totals,
                                     const ReportHeading& heading) {
  return ReportContext{table, totals, heading, {plan.scale, plan.totalBarOnly, plan.confOnly, plan.barChartOnly}};
}
