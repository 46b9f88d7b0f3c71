#include "analysis/message_scanner.h"

void scanMessageFiles(const RunSettings&, const ReportDates&, ConferenceTable&, QuipletStore&, LineBuffer&,
                      ScanState&) {}
