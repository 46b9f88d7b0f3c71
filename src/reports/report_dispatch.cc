#include "reports/report_dispatch.h"

void runReports(RunSettings&, ConferenceTable&, const GrandTotals&, const ReportDates&, ReportOutput&) {}
