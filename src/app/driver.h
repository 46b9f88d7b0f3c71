#pragma once
// The program's fixed order of phases, from the defaults to the exit status.

#include "app/run_state.h"

/// Runs the whole program on `state` (fresh defaults) and returns the exit
/// status; errors, pauses and the break end it through endRun instead.
int runQuiplets(int argc, char** argv, RunState& state);

/// The break handler: open files written out and closed, the message with the
/// banner on the standard error stream, normal video, exit status 0.
[[noreturn]] void onUserBreak();

/// Program directory and configuration path from the program's own path.
void locateProgram(const char* programPath, RunSettings& settings);
