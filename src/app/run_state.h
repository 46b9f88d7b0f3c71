#pragma once
// All state of one run, owned by the driver and handed to the phases.

#include "analysis/conference_table.h"
#include "analysis/grand_totals.h"
#include "analysis/message_scanner.h"
#include "analysis/quiplet_store.h"
#include "app/run_settings.h"
#include "packet/output_files.h"
#include "packet/report_dates.h"
#include "platform/files.h"
#include "reports/history_file.h"

/// The run's records, in static storage for the whole run.
struct RunState {
  RunSettings settings;
  ConferenceTable table;
  QuipletStore quiplets;
  GrandTotals grandTotals;
  ReportDates dates;
  ReportOutput output;
  DosTextReader controlFile;
  ScanState scan;
  HistoryState history;
};
