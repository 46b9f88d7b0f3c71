#pragma once
// The "Mail programs" report of the program census (--programs), drawn after
// the bar charts: the table of each conference, the table of the whole run
// and the table of relay and network tags, each sorted by count.
//
// In the file (plain or ANSI):
//
//   (heading: the banner between its rules and the period line, as the charts)
//
//   Mail programs:
//
//      [0] Main Board:
//           OLX                                 12
//           (no mark)                            3
//
//   Totals:
//           OLX                              1,234
//                     1,290 Messages Counted
//
//   Relay and network tags:
//           PostLink                           456
//
// On the screen the same lines, after the period line, paged with "-more-"
// as the usage table pages ('N' or 'n' there ends the run).

#include "model/program_census.h"
#include "reports/report_context.h"
#include "reports/report_sink.h"

/// Draws the report into the sink: the report file (plain or ANSI) or the screen.
void printMailPrograms(const ReportContext& context, const ProgramCensus& census, ReportSink& sink);
