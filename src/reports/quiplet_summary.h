#pragma once
// The report heading, the quiplet listing and the quiplet summary.

#include <cstdint>
#include <string>
#include <vector>

#include "model/grand_totals.h"
#include "model/plan.h"
#include "model/report_output.h"
#include "reports/report_context.h"
#include "store/quiplet_store.h"

/// EZReader, QMail and RelayMail totals minus the distinct quiplets (wrapping 32-bit).
std::int32_t duplicateCount(const GrandTotals& totals, std::int32_t distinct);

/// Clears the screen and announces the report file; unless the run is limited
/// to usage reports, writes the report heading, lists the quiplets and sums
/// them up: four lines in the report file, or a framed box between key pauses.
/// The `closingLines` (the block walk's closing line, and what it skipped of
/// the control file) close the summary in the report file.
void showQuipletSummary(const Plan& plan, const ReportHeading& heading, const GrandTotals& totals, QuipletStore& store,
                        ReportOutput& output, const std::vector<std::string>& closingLines = {});
