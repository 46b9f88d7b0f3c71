#pragma once
// The reader scale, the usage reports on the screen or in the report file and
// its ANSI twin, and the end of the run.

#include <cstdint>
#include <functional>

#include "model/conference_table.h"
#include "model/grand_totals.h"
#include "model/program_census.h"
#include "model/report_output.h"
#include "model/report_period.h"
#include "model/run_settings.h"
#include "platform/files.h"
#include "reports/report_sink.h"

/// Units per bar block: worked out from the largest reader count (divisor 60)
/// when autoScale is on, else the scale of the settings.
std::int32_t readerScale(const RunSettings& settings, const ConferenceTable& table);

/// Draws one report into a sink: the report file's form, the twin's (ANSI)
/// or the console's.
using ReportDrawing = std::function<void(ReportSink& sink)>;

/// The reader scale into settings.scale, then the usage table and the bar
/// charts as the settings ask, the mail programs when the run took a census,
/// and the end of the run.
void runReports(RunSettings& settings, ConferenceTable& table, const GrandTotals& totals, const ReportDates& dates,
                ReportOutput& output, const ProgramCensus& census = {});

/// Which reports are drawn and where, the twin with its open modes, the
/// pauses on the screen and the closing lines, with the drawings given. The
/// mail programs (an empty drawing when there is no census) follow the bar
/// charts unless the run lists quiplets only: appended to the report file and
/// the twin, and on the screen after a pause that lets the charts be seen.
/// The report file is closed at the end, so a write error ends the run.
void dispatchReports(const RunSettings& settings, ReportOutput& output, const ReportDrawing& usageTable,
                     const ReportDrawing& barCharts, const ReportDrawing& mailPrograms = {});
