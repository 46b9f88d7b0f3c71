#pragma once
// What the JSON document, the CSV table and the web page are drawn from: the
// usage reports' context, this run's own counts, the quiplets and the
// programs census.

#include "model/conference_table.h"
#include "model/packet_list.h"
#include "model/program_census.h"
#include "reports/history_file.h"
#include "reports/report_context.h"
#include "store/quiplet_store.h"

/// One run, read only by the writers (the store is walked, not changed).
struct RunRecord {
  ReportContext report;         // the table and totals after the history merge, the heading, the scale
  const TableCounts& thisRun;   // this run's counts, before the history merge
  const HistoryState& history;  // whether a history was merged, and how
  bool historyUsed;             // cumulativeData: the counts are carried from run to run
  QuipletStore& quiplets;       // the distinct quiplets, in the listing's order
  const ProgramCensus& census;  // --programs: its tables per conference and for the run (taken, or not)
  const PacketList& packets;    // a batch's inputs (none in a run of one input)
};
