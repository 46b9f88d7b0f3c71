#pragma once
// The program's fixed order of phases, from the defaults to the exit status.

#include "app/run_state.h"
#include "model/options.h"

/// Runs the whole program on `run` (fresh records) and returns the exit
/// status; errors, pauses and the break end it through endRun instead.
int runQuiplets(int argc, char** argv, RunState& run);

/// The break handler: open files written out and closed, the message with the
/// banner on the standard error stream, normal video, exit status 0.
[[noreturn]] void onUserBreak();

/// The program directory from the program's own path, and the configuration
/// file found for it (beside the program, the user's, or the system's).
void locateProgram(const char* programPath, Options& options);
