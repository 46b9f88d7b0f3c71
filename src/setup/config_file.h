#pragma once
// The configuration file quiplets.cfg beside the program: one setting per
// line, "Key=value", keys without regard to letter case; '#' lines are
// comments. Read in pieces of at most 79 bytes, each taken as a line.

#include <string_view>
#include <vector>

#include "model/input.h"
#include "model/options.h"

/// Reads options.configPath when it exists and applies its settings (InputFile
/// names the input); ends the run when it exists and cannot be opened.
void readConfigurationFile(Options& options, Input& input);

/// Applies one line (its line feed included or not) as the file's reader does.
void applyConfigurationLine(std::string_view line, Options& options, Input& input);

/// The keys the reader knows, as its key table writes them (the help texts
/// and the manual page name every one).
std::vector<std::string_view> configurationKeys();
