#pragma once
// Network conference mapping by qwikmail.cfg, and the order of the rows.

#include <cstddef>

#include "analysis/conference_table.h"
#include "app/run_settings.h"

void applyNetworkMapping(const RunSettings& settings, ConferenceTable& table);
int compareConferenceNumbers(const ConferenceRecord& a, const ConferenceRecord& b);
void sortConferenceRows(ConferenceTable& table, std::size_t count);
