#pragma once
// The terminal put back on the ways out that skip the console's own finish:
// normal exit without it (atexit) and fatal signals (SIGTERM, SIGHUP, SIGQUIT,
// SIGABRT), whose handler restores and then re-raises the signal.

/// Adds an async-signal-safe restore action; installs the handlers on first use.
/// The action must do nothing when there is nothing to restore.
void registerTerminalRestore(void (*restore)());
