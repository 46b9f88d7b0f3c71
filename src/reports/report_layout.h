#pragma once
// The pieces the usage table and the bar charts share: the file heading, the
// period line, the bracketed conference number and the rows a report shows.

#include <string_view>

#include "model/conference_table.h"
#include "reports/report_sink.h"

/// The period line: the BBS name in 50 columns, then "start to end" (a blank
/// in place of "to" unless both dates are set), ended by the sink's line end.
void writePeriodLine(ReportSink& sink, std::string_view bbsName, std::string_view startDateText,
                     std::string_view endDateText);

/// The heading of a report in a file: (ANSI) bright on blue and, when
/// `clearScreen`, the screen clear; the single rule, the title banner, the
/// double rule and the period line, each in red for ANSI.
void writeFileHeading(ReportSink& sink, bool clearScreen, std::string_view bbsName, std::string_view startDateText,
                      std::string_view endDateText);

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
