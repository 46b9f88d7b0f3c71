#pragma once
// The help screen: usage, switches and notes; it always ends the run.

/// Writes the help screen and ends the run with status 1.
[[noreturn]] void showHelpScreen(bool colour);
