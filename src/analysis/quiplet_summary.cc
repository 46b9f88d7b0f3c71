/*
 * Returns at once, reading none of its arguments and writing no output.
 */
#include "analysis/quiplet_summary.h"

void showQuipletSummary(const RunSettings&, const ReportDates&, const GrandTotals&, QuipletStore&, ReportOutput&) {}
