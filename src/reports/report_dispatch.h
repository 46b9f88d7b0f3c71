#pragma once
// The usage reports on the screen or in the report file and its ANSI twin,
// and the end of the run.

#include <functional>

#include "model/input.h"
#include "model/packet_list.h"
#include "model/plan.h"
#include "model/program_census.h"
#include "model/report_output.h"
#include "reports/report_context.h"
#include "reports/report_sink.h"

/// Draws one report into a sink: the report file's form, the twin's (ANSI)
/// or the console's.
using ReportDrawing = std::function<void(ReportSink& sink)>;

/// The usage table and the bar charts as the plan asks, the mail programs
/// when the run took a census, and the end of the run.
void runReports(const Plan& plan, const Input& input, const ReportContext& context, ReportOutput& output,
                const ProgramCensus& census = {}, const PacketList& packets = {});

/// Which reports are drawn and where, the twin with its open modes, the
/// pauses on the screen and the closing lines, with the drawings given. The
/// mail programs (an empty drawing when there is no census) follow the bar
/// charts unless the run lists quiplets only: appended to the report file and
/// the twin, and on the screen after a pause that lets the charts be seen.
/// The Packets report of a batch (an empty drawing otherwise) follows them
/// in the same way. The report file is closed at the end, so a write error
/// ends the run.
void dispatchReports(const Plan& plan, const Input& input, ReportOutput& output, const ReportDrawing& usageTable,
                     const ReportDrawing& barCharts, const ReportDrawing& mailPrograms = {},
                     const ReportDrawing& packets = {});
