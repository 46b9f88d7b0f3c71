#include "platform/break_signal.h"

#include <csignal>

namespace {
volatile std::sig_atomic_t pending = 0;
void (*breakHandler)() = nullptr;

extern "C" void onInterruptSignal(int) { pending = 1; }
}  // namespace

void installBreakSignal() {
  struct sigaction action {};
  action.sa_handler = onInterruptSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(SIGINT, &action, nullptr);
}

void setBreakHandler(void (*handler)()) { breakHandler = handler; }

bool breakPending() { return pending != 0; }

void checkBreak() {
  if (!pending) return;
  pending = 0;
  if (breakHandler) breakHandler();
}

void raiseBreakForTest() { pending = 1; }
