#pragma once
// The terminal put back on the ways out that skip the console's own finish:
// normal exit without it (atexit) and fatal signals (SIGTERM, SIGHUP, SIGQUIT,
// SIGABRT), whose handler restores and then re-raises the signal. A stop
// (Ctrl-Z, SIGTSTP) restores too before the process stops; what was
// interrupted takes the terminal again after the continue.

/// Adds an async-signal-safe restore action; installs the handlers on first use.
/// The action must do nothing when there is nothing to restore.
void registerTerminalRestore(void (*restore)());

/// Set by a stop: the terminal was given back and others may have drawn on it.
/// The renderer takes it again (and redraws) at its next change.
bool takeTerminalLost();
