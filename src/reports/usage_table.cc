#include "reports/usage_table.h"

void printUsageTable(const ConferenceTable&, TextOutputFile&, std::string_view, std::string_view, std::string_view,
                     int, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, bool,
                     bool) {}
