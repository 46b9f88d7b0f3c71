#include "reports/bar_charts.h"

std::int32_t barScale(std::int32_t, std::int32_t) { return 1; }
std::int32_t largestReaderCount(const ConferenceTable&) { return 0; }
void printBarCharts(const ConferenceTable&, TextOutputFile&, std::string_view, std::string_view, std::string_view,
                    int, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, bool,
                    bool, bool, bool, bool) {}
