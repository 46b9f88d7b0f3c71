#include "console/terminal_exit.h"

#include <csignal>
#include <cstdlib>
#include <initializer_list>

namespace {
constexpr int kSlots = 4;
void (*restoreActions[kSlots])() = {};
volatile std::sig_atomic_t actionCount = 0;

void runRestoreActions() {
  for (int i = 0; i < actionCount; ++i) restoreActions[i]();
}

extern "C" void restoreAtExit() { runRestoreActions(); }

// Installed with SA_RESETHAND: the re-raised signal takes its default action
// once this handler returns.
extern "C" void restoreOnFatalSignal(int signalNumber) {
  runRestoreActions();
  std::raise(signalNumber);
}

void installHandlers() {
  std::atexit(restoreAtExit);
  for (int signalNumber : {SIGTERM, SIGHUP, SIGQUIT, SIGABRT}) {
    struct sigaction old {};
    sigaction(signalNumber, nullptr, &old);
    if (old.sa_handler == SIG_IGN) continue;  // nohup and friends keep their choice
    struct sigaction action {};
    action.sa_handler = restoreOnFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(signalNumber, &action, nullptr);
  }
}
}  // namespace

void registerTerminalRestore(void (*restore)()) {
  if (actionCount == 0) installHandlers();
  for (int i = 0; i < actionCount; ++i) {
    if (restoreActions[i] == restore) return;
  }
  if (actionCount < kSlots) {
    restoreActions[actionCount] = restore;
    actionCount = actionCount + 1;
  }
}
