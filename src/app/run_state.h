#pragma once
// All state of one run, owned by the driver and handed to the phases.

#include <vector>

#include "model/conference_table.h"
#include "model/counts.h"
#include "model/input.h"
#include "model/options.h"
#include "model/program_census.h"
#include "model/report_output.h"
#include "model/report_period.h"
#include "reports/history_file.h"
#include "scan/message_scanner.h"
#include "store/quiplet_store.h"

/// What the scan of one input leaves: its conference rows with their counts,
/// what the scan met, and the census of its messages.
struct InputScan {
  ConferenceTable table;
  ScanState scan;
  ProgramCensus census;  // --programs: row by row as the reports show them
};

/// The run's records: its options and inputs, and what the reports are drawn
/// from. The run's counts are its one input's today; a run of many inputs
/// adds theirs conference by conference.
struct RunState {
  Options options;
  std::vector<Input> inputs;
  InputScan scanned;              // the input's rows, scan and census
  GrandTotals grandTotals;        // after the history merge
  TableCounts countsBeforeMerge;  // this run's counts, for the JSON document
  QuipletStore quiplets;
  ReportDates dates;
  ReportOutput output;
  HistoryState history;
};
