#pragma once
// The break: Ctrl-C (SIGINT), and SIGTERM and SIGHUP, which end the run the
// same way. The signal handler only sets a flag; the console, the file layer,
// the scanner and the wait for a program call checkBreak at their I/O points,
// which runs the driver's break handler in normal context.

#include <csignal>

/// The signals that make the break.
inline constexpr int kBreakSignals[] = {SIGINT, SIGTERM, SIGHUP};

/// Installs the handler of the break signals (without SA_RESTART, so a
/// blocked read returns). SIGTERM and SIGHUP stay ignored when the program
/// was started with them ignored (nohup).
void installBreakSignal();

/// The driver's handler; it ends the run and does not return.
void setBreakHandler(void (*handler)());

bool breakPending();

/// When a break is pending: clears it and runs the handler.
void checkBreak();

/// True once the main thread has run the break's handler: work that another
/// thread broke off after it has nothing more to say.
bool breakWasTaken();

/// Sets the flag as the signal would (for tests).
void raiseBreakForTest();
