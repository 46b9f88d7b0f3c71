#pragma once
// The plan of a run, worked out from its options.

#include "model/options.h"
#include "model/plan.h"

/// The plan the options ask for: the reports and their forms, the twin's
/// name, the export files, what the scan keeps, and the history file (the one
/// named, or the default one: quiplets.sav beside the program or in the
/// user's state directory, which is created as needed).
Plan planRun(const Options& options);
