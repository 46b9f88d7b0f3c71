#pragma once
// What the run may write: before anything is opened for writing, every
// output is looked at, so that the run never replaces what is not its own.

#include <vector>

#include "model/run_files.h"

/// Each output of `files` must be a regular file or nothing (a link is
/// followed: a directory, a device, a FIFO or a socket at its end is
/// refused), and no other file of the run: no input, and no output before it
/// in the list. Two names are one file when they stand for the same device
/// and inode, or, where the file does not exist yet, for the same absolute
/// path; an input is found in any letter case, as the run reads it. A fault
/// ends the run with "Unable to create "NAME": not a regular file", or with
/// "Unable to create "NAME": it is also the input "OTHER"" (or "the report
/// file", and so on), status 1.
void refuseUnsafeOutputs(const std::vector<RunFile>& files);
