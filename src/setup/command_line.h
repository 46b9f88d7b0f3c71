#pragma once
// The command line: switch groups ('/' or '-' and switch letters, acting on
// what the defaults and the configuration file left) and file arguments,
// whose role (list file, input, output) comes from their names.

#include <string_view>

#include "model/conference_table.h"
#include "model/run_settings.h"

/// True for an argument that begins with '/' and names a file by its absolute
/// path: the directory before its last '/' exists. Such an argument is a file
/// argument; every other argument beginning with '/' is a switch group.
bool isAbsolutePath(std::string_view argument);

/// Walks the arguments after the program's own path, in order. Ends the run
/// with the help screen for an unknown switch, and with a message for a
/// missing input or a name longer than a path field holds.
void walkCommandLine(int argc, char** argv, RunSettings& settings, ConferenceTable& table);

/// Applies one switch group ("/tb", "-f..."), the prefix included.
void applySwitchGroup(std::string_view group, RunSettings& settings);

/// Applies one file argument: a list file, an input or the output name.
void applyFileArgument(std::string_view argument, RunSettings& settings, ConferenceTable& table);
