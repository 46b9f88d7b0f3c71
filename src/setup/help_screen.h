#pragma once
// The help screen: usage, switches and notes; it always ends the run.

/// Writes the help screen (in colour when `colour` is on, else in the current
/// attribute), rings the bell on the standard error stream and ends the run
/// with status 1. With the console silenced (--quiet) the bell, a line feed
/// and the screen's text, with line feeds, go to the standard error stream.
[[noreturn]] void showHelpScreen(bool colour);
