#pragma once
// The files of a run in one list, its outputs and its inputs: what each is
// to the run and its name. Before anything is written the run compares every
// output with every input and with the outputs before it, so an output that
// the program comes to write (a file for other programs, a store) is one more
// row of this list: a format of kExportFormats is one already.

#include <string>
#include <string_view>
#include <vector>

#include "model/input.h"
#include "model/options.h"
#include "model/plan.h"

/// What a file is to the run.
enum class FileUse {
  Output,  // written by the run: a regular file or nothing, and no other file of the run
  Input,   // read by the run
};

/// One file of the run.
struct RunFile {
  FileUse use;
  std::string_view called;  // how a message names it: "the report file", "the input"
  std::string name;         // as the run names it
};

/// The run's files: the outputs in the order the run makes them known (the
/// report file, its ANSI twin, the export files in the order of
/// kExportFormats, the history), then the inputs (the packet or message file
/// as named, the message files, the control file, the list file,
/// qwikmail.cfg, the configuration file). The twin under the report's own
/// name (REPORTSG.TXT), which the DOS program wrote as one file, is the report
/// file and no row of its own.
std::vector<RunFile> runFilesOf(const Plan& plan, const Options& options, const Input& input);
