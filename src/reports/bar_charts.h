#pragma once
// The bar charts: per conference (reader form or one-line form) and in total.

#include <cstdint>

#include "model/conference_table.h"
#include "reports/report_context.h"
#include "reports/report_sink.h"

/// Messages per bar character for a largest value and a divisor (60 or 55):
/// 1 below the divisor, else the quotient, plus 1 when the remainder is above 5
/// (1 as well for a divisor of 0 or less, which has no quotient).
std::int32_t barScale(std::int32_t largest, std::int32_t divisor);

/// The largest of the five reader counters over the used rows (0 for none).
std::int32_t largestReaderCount(const ConferenceTable& table);

/// Messages per bar block of the conference section: the fixed scale, or one
/// worked out from the largest reader count of the table (divisor 60).
std::int32_t readerScale(const ChartScale& scale, const ConferenceTable& table);

/// The number of bar characters for a count at a scale: the count divided by
/// the scale, rounded up, at most 52; none for a count or a scale of 0 or less.
int barLength(std::int32_t count, std::int32_t scale);

/// "Messages Analyzed": the five reader totals added up (not the messages total).
std::int32_t messagesAnalyzed(const GrandTotals& totals);

/// Messages per bar character of the totals section: from the largest of the
/// five reader totals, divisor 55.
std::int32_t totalsScale(const GrandTotals& totals);

/// Draws the charts into the sink: the report file (plain or ANSI) or the
/// screen, where they page with "-more-" ('N' or 'n' there ends the run).
void printBarCharts(const ReportContext& context, ReportSink& sink);
