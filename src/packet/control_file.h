#pragma once
// The packet's control file: the BBS name and the conference rows.

#include "analysis/conference_table.h"
#include "app/run_settings.h"
#include "platform/files.h"

void openControlFile(const RunSettings& settings, DosTextReader& file);
void readControlHeader(DosTextReader& file, RunSettings& settings);
void readControlFile(DosTextReader& file, ConferenceTable& table);
