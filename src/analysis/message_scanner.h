#pragma once
// The scan of the message files.

#include <cstdint>

#include "analysis/conference_table.h"
#include "analysis/quiplet_store.h"
#include "app/line_buffer.h"
#include "app/run_settings.h"
#include "packet/report_dates.h"

/// What the scan leaves for the history file.
struct ScanState {
  std::int64_t lastInputTime = 0;  // time stamp of the message file last opened
};

void scanMessageFiles(const RunSettings& settings, const ReportDates& dates, ConferenceTable& table,
                      QuipletStore& store, LineBuffer& buffer, ScanState& scan);
