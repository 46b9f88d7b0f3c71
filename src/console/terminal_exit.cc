#include "console/terminal_exit.h"

#include <cerrno>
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

volatile std::sig_atomic_t terminalLost = 0;

extern "C" void restoreAtExit() { runRestoreActions(); }

// Gives the terminal back, stops as the default action would, and on the
// continue installs itself again. The interrupted key read sees EINTR and
// sets its modes once more.
extern "C" void restoreOnStop(int) {
  int savedErrno = errno;
  runRestoreActions();
  terminalLost = 1;
  std::signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  std::raise(SIGTSTP);
  struct sigaction action {};
  action.sa_handler = restoreOnStop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(SIGTSTP, &action, nullptr);
  errno = savedErrno;
}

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
  struct sigaction old {};
  sigaction(SIGTSTP, nullptr, &old);
  if (old.sa_handler != SIG_IGN) {
    struct sigaction action {};
    action.sa_handler = restoreOnStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a waiting key read wakes and sets its modes again
    sigaction(SIGTSTP, &action, nullptr);
  }
}
}  // namespace

bool takeTerminalLost() {
  if (!terminalLost) return false;
  terminalLost = 0;
  return true;
}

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
