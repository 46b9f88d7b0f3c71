#pragma once
// The configuration file quiplets.cfg beside the program.

#include "analysis/conference_table.h"
#include "app/run_settings.h"

/// Reads settings.configPath when it exists and applies its settings.
void readConfigurationFile(RunSettings& settings, ConferenceTable& table);
