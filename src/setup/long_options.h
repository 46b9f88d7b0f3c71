#pragma once
// The long options: "--name" or "--name=value" (a value may also come as the
// next argument). They set what the DOS switches cannot, each the same as a
// configuration key; no DOS switch group begins with "--".

#include <string>
#include <string_view>

#include "model/run_settings.h"

/// True for an argument that begins with two dashes.
bool isLongOption(std::string_view argument);

/// Applies the long option at argv[index] to the settings and returns the
/// index of the last argument it used (its value may be the next one).
/// --help and --version write their text to standard output and end the run
/// with status 0; an unknown option, or one without the value it needs, ends
/// it with a message on standard error and status 2.
int applyLongOption(int argc, char** argv, int index, RunSettings& settings);

/// The text of --help: the DOS switches, the long options, the configuration
/// keys, the files and the exit statuses.
std::string_view usageText();

/// The text of --version: "quiplets 1.08" and where the build came from.
std::string versionText();
