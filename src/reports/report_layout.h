#pragma once
// The pieces the usage table and the bar charts share: the file heading, the
// period line, the bracketed conference number and the rows a report shows.

#include <string_view>

#include "model/conference_table.h"
#include "reports/report_context.h"
#include "reports/report_sink.h"

/// The two forms of the period line.
enum class PeriodLine {
  UsageReport,  // the usage table and the bar charts
  QuipletList,  // the heading of the quiplet listing: one column less, and a blank line after
};

/// The period line: the BBS name in 50 columns, then "start to end" (a blank
/// in place of "to" unless both dates are set), ended by the sink's line end.
void writePeriodLine(ReportSink& sink, const ReportHeading& heading, PeriodLine form = PeriodLine::UsageReport);

/// The single rule, the title banner and the double rule with a blank line
/// after it, each line in red in an ANSI file.
void writeBannerRules(ReportSink& sink);

/// The heading of a usage report in a file: (ANSI) bright on blue and, when
/// `clearScreen`, the screen clear; the banner between its rules and the
/// period line, in red for ANSI.
void writeFileHeading(ReportSink& sink, bool clearScreen, const ReportHeading& heading);

/// The conference number as "%*s%*d]": "[" right-aligned so that numbers of up
/// to three digits close their bracket in the fifth column of the field.
void writeNumberBracket(ReportSink& sink, const ConferenceRecord& row);

/// Calls `draw(row)` for each used row in table order that has messages.
template <typename Draw>
void forEachRowWithMessages(const ConferenceTable& table, Draw&& draw) {
  for (std::size_t i = 0; i < kConferenceRows && !table.isEndRow(i); ++i) {
    const ConferenceRecord& row = table.row(i);
    if (row.counts[Counter::Messages] != 0) draw(row);
  }
}
