#pragma once
// The command line: switch groups ('/' or '-' and switch letters, acting on
// what the defaults and the configuration file left), long options ("--name",
// up to a bare "--") and file arguments, whose role (list file, input,
// output) comes from their names.

#include <string_view>

#include "model/input.h"
#include "model/options.h"

/// True for a valid switch group: the prefix ('/' or '-'), then parts
/// separated by '/', each made of characters of the switch table only (the
/// letters a b c d g h i n o q s t u w x in either case, the digits 1 to 9 and
/// '?'). An f ends the group wherever it stands, and whatever follows it is its
/// file name. So /tb, /t/b, /f/new/name and / are valid; /e and /home/bbs are not.
bool isValidSwitchGroup(std::string_view argument);

/// True for an argument the walk takes as a switch group: it begins with '-',
/// or with '/' and holds no second '/', or it is a valid switch group. Any
/// other argument that begins with '/' (a second '/' in it, and not a valid
/// group) is a path, such as /home/bbs/MAIL.QWK: a file argument.
bool isSwitchGroupArgument(std::string_view argument);

/// Walks the arguments after the program's own path, in order. Ends the run
/// with the help screen for an unknown switch, and with a message for a
/// missing input or a name longer than a path field holds.
void walkCommandLine(int argc, char** argv, Options& options, Input& input);

/// Applies one switch group ("/tb", "-f..."), the prefix included.
void applySwitchGroup(std::string_view group, Options& options);

/// Applies one file argument: a list file, an input or the output name.
void applyFileArgument(std::string_view argument, Options& options, Input& input);
