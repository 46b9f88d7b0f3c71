#pragma once
// All state of one run, owned by the driver and handed to the phases.

#include "model/conference_table.h"
#include "model/counts.h"
#include "model/program_census.h"
#include "model/report_output.h"
#include "model/report_period.h"
#include "model/run_settings.h"
#include "platform/files.h"
#include "reports/history_file.h"
#include "scan/message_scanner.h"
#include "store/quiplet_store.h"

/// The run's records, in static storage for the whole run.
struct RunState {
  RunSettings settings;
  ConferenceTable table;
  QuipletStore quiplets;
  GrandTotals grandTotals;
  TableCounts countsBeforeMerge;  // this run's counts, for the JSON document
  ReportDates dates;
  ReportOutput output;
  DosTextReader controlFile;
  ScanState scan;
  ProgramCensus census;  // --programs: the census of the run, row by row as the reports show them
  HistoryState history;
};
