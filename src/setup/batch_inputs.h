#pragma once
// The inputs of a batch run (--batch): every file argument is an input, a
// packet (.qwk, .rep), a message file (.dat, .msg) or a directory, which
// stands for the packets, the .msg files and the messages.dat in it (any
// letter case, in name order, not its subdirectories). Each input is named
// as a one-input run of it names it. Anything else ends the run before any
// input is read.

#include <string_view>
#include <vector>

#include "model/input.h"
#include "model/options.h"

/// Takes one file argument of a batch run into the options' batchInputs:
/// a directory's inputs in name order, or the file itself, which must exist
/// (""NAME" is a directory" is no concern here: a directory is a set of
/// inputs). A list file (@LIST) ends the run with
/// ""@LIST" is a list file; a batch run reads packets, message files and
/// directories", any other name with ""NAME" is no packet or message file;
/// name the report with --report", status 1.
void takeBatchArgument(std::string_view argument, Options& options);

/// True for a name a directory of a batch stands for: .qwk, .rep or .msg,
/// or messages.dat, without regard to letter case.
bool isBatchFileName(std::string_view name);

/// The checks of a batch run after the parse: the input of the
/// configuration file (InputFile) comes first; a list there is refused as on
/// the command line, and so is the DOS history (cumulativeData on after the
/// configuration file and the switches: /h, /f, CumulativeData),
/// with "A batch run keeps no history file; turn off /h, /f and
/// CumulativeData", status 1.
void checkBatchOptions(Options& options, const Input& configured);

/// The batch's inputs in the order named, each as selectInput names a
/// one-input run's; a file named twice (the same device and inode: the
/// packet, or the message file a .dat or .msg input reads) is read once,
/// where it was named first.
std::vector<Input> batchInputsOf(Options& options);
