#pragma once
// The long options: "--name", "--name=value", or "--name value" for an option
// that takes a file name. They set what the DOS switches cannot, each the same
// as a configuration key. No valid DOS switch group begins with "--": a '-'
// after a group's prefix is a character outside the switch table, which shows
// the help screen. A bare "--" ends the options: every argument after it is a
// file argument, whatever it begins with.

#include <string>
#include <string_view>
#include <vector>

#include "model/options.h"

/// True for a long option: two dashes and a name ("--" alone is not one).
bool isLongOption(std::string_view argument);

/// True for the bare "--" that ends the options.
bool endsOptions(std::string_view argument);

/// Runs before the configuration file is read: checks every long option up to
/// a bare "--" in order, and answers --help and --version there. --help and
/// --version write their text to standard output and end the run with status
/// 0; an unknown option, or one without the value it needs or with a value it
/// does not take, ends the run with a message on standard error and status 2.
void answerInformationOptions(int argc, char** argv);

/// True when a long option before a bare "--" is --quiet (after
/// answerInformationOptions, which refuses what is wrong), so that the
/// console can be silenced before the command line shows anything.
bool asksForQuiet(int argc, char** argv);

/// True when a long option before a bare "--" is --batch, so that the file
/// arguments before it are taken as a batch's inputs too.
bool asksForBatch(int argc, char** argv);

/// Applies the long option at argv[index] to the options and returns the
/// index of the last argument it used (its value may be the next one). Ends
/// the run as answerInformationOptions does for --help, --version and errors.
int applyLongOption(int argc, char** argv, int index, Options& options);

/// The names of the long options, without their dashes.
std::vector<std::string_view> longOptionNames();
