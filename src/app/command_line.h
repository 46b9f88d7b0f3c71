#pragma once
// The command line: switch groups and file arguments.

#include "analysis/conference_table.h"
#include "app/run_settings.h"

/// Walks the arguments after the program's own path, in order.
void walkCommandLine(int argc, char** argv, RunSettings& settings, ConferenceTable& table);
