#pragma once
// The report heading, the quiplet listing and the quiplet summary.

#include "analysis/grand_totals.h"
#include "analysis/quiplet_store.h"
#include "app/run_settings.h"
#include "packet/output_files.h"
#include "packet/report_dates.h"

void showQuipletSummary(const RunSettings& settings, const ReportDates& dates, const GrandTotals& totals,
                        QuipletStore& store, ReportOutput& output);
