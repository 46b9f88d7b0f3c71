#pragma once
// The help screen: usage, switches and notes; it always ends the run.

/// Writes the help screen (in colour when `colour` is on, else in the current
/// attribute), rings the bell on the standard error stream and ends the run
/// with status 1.
[[noreturn]] void showHelpScreen(bool colour);
