#pragma once
// The reader scale, the usage reports on the screen or in the files, and the end of the run.

#include "analysis/conference_table.h"
#include "analysis/grand_totals.h"
#include "app/run_settings.h"
#include "packet/output_files.h"
#include "packet/report_dates.h"

void runReports(RunSettings& settings, ConferenceTable& table, const GrandTotals& totals,
                const ReportDates& dates, ReportOutput& output);
