/*
 * Carries a break from the signal handler to ordinary code through a flag that checkBreak polls.
 * On a capturing helper thread the break becomes an exception; elsewhere it runs the registered
 * handler.
 */
#include "platform/break_signal.h"

#include <atomic>

#include "platform/run_end.h"

namespace {
volatile std::sig_atomic_t pending = 0;
void (*breakHandler)() = nullptr;
// A break was taken by the main thread: helper threads that test for it
// after that still stop.
std::atomic<bool> breakTaken{false};

extern "C" void onBreakSignal(int) { pending = 1; }

bool ignoredAtStart(int signal) {
  struct sigaction current {};
  return ::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}
}  // namespace

void installBreakSignal() {
  struct sigaction action {};
  action.sa_handler = onBreakSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  for (int signal : kBreakSignals) {
    // SIGINT is taken even when it was ignored at the start.
    if (signal != SIGINT && ignoredAtStart(signal)) continue;
    ::sigaction(signal, &action, nullptr);
  }
}

void setBreakHandler(void (*handler)()) { breakHandler = handler; }

bool breakPending() { return pending != 0; }

void checkBreak() {
  if (capturedOnHelperThread()) {
    // The helper leaves pending set, so the main thread still gets the break; breakTaken stops
    // helpers that look after it was cleared.
    if (pending || breakTaken.load(std::memory_order_relaxed)) throw InputFailed{"", "broken off"};
    return;
  }
  if (!pending) return;
  // Cleared before the handler runs, so that a checkBreak inside it does not enter it again for
  // the same signal.
  pending = 0;
  breakTaken.store(true, std::memory_order_relaxed);
  if (breakHandler) breakHandler();
}

bool breakWasTaken() { return breakTaken.load(std::memory_order_relaxed); }

void raiseBreakForTest() { pending = 1; }
