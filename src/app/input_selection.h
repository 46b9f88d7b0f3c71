#pragma once
// The input of the run: packets, message files and list files, and the
// names derived from them.

#include <string_view>

#include "analysis/conference_table.h"
#include "app/run_settings.h"

/// Places qwikmail.cfg in qwkCfgPath when that is set, and ends the run when it does not exist.
void placeQwikmailCfg(RunSettings& settings);
