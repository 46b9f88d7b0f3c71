#pragma once
// Ctrl-C, the break. The signal handler only sets a flag; the console, the
// file layer and the scanner call checkBreak at their I/O points, which runs
// the driver's break handler in normal context.

/// Installs the SIGINT handler (without SA_RESTART, so a blocked read returns).
void installBreakSignal();

/// The driver's handler; it ends the run and does not return.
void setBreakHandler(void (*handler)());

bool breakPending();

/// When a break is pending: clears it and runs the handler.
void checkBreak();

/// Sets the flag as the signal would (for tests).
void raiseBreakForTest();
