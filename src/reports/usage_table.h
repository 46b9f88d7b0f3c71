#pragma once
// The usage table: one row per conference with messages, by mail reader.

#include "reports/report_context.h"
#include "reports/report_sink.h"

/// Draws the table into the sink: the report file (plain or ANSI) or the
/// screen, where it pages with "-more-" ('N' or 'n' there ends the run).
void printUsageTable(const ReportContext& context, ReportSink& sink);
