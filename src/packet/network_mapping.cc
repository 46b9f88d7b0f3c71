#include "packet/network_mapping.h"

void applyNetworkMapping(const RunSettings&, ConferenceTable&) {}
int compareConferenceNumbers(const ConferenceRecord&, const ConferenceRecord&) { return 0; }
void sortConferenceRows(ConferenceTable&, std::size_t) {}
