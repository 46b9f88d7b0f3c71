#pragma once
// What the run takes from its environment: NO_COLOR, and where the program's
// own files are on Linux (the configuration and the default history, found by
// the XDG base directories when the program's directory cannot serve).

#include <string>
#include <string_view>

#include "model/options.h"

/// NO_COLOR set to any value that is not empty turns the screen colours off
/// before the configuration file and the switches act (as /c on the defaults).
void applyColourPreference(Options& options);

/// The configuration file of the run: quiplets.cfg in the program's directory
/// when one is there, else $XDG_CONFIG_HOME/quiplets/quiplets.cfg
/// (~/.config), else /etc/quiplets.cfg; when none exists, the one beside the
/// program (whose absence the reader takes as no configuration).
std::string configurationPath(std::string_view programDirectory);

/// The history file when none is named: quiplets.sav in the program's
/// directory, or, when that directory cannot be written,
/// $XDG_STATE_HOME/quiplets/quiplets.sav (~/.local/state), whose directory is
/// created as needed.
std::string defaultHistoryPath(std::string_view programDirectory);
