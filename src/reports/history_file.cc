#include "reports/history_file.h"

void mergeHistoryFile(const RunSettings&, std::int64_t, ConferenceTable&, GrandTotals&, ReportDates&,
                      HistoryState&) {}
void writeHistoryFile(const RunSettings&, const ConferenceTable&, const ReportDates&, const HistoryState&) {}
