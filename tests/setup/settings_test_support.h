#pragma once
// Helpers for the settings tests: a run step that may end the run, with its
// exit status and standard error captured, on a test console.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "platform/run_end.h"
#include "support/run_capture.h"

/// How a step ended: status -1 when it returned normally.
struct StepResult {
  int status = -1;
  std::string err;
};

/// Runs `step` on a fresh test console (left installed for a look at the screen).
inline StepResult runStep(const std::function<void()>& step) {
  installConsole(makeTestConsole());
  PhaseEnd end = runPhase(step);
  return StepResult{end.status, end.err};
}

/// An argument list with the program's path first, as main receives it.
class ArgumentList {
 public:
  explicit ArgumentList(const std::vector<std::string>& args) : texts_{"quiplets"} {
    for (const std::string& arg : args) texts_.push_back(arg);
    for (std::string& text : texts_) pointers_.push_back(text.data());
    pointers_.push_back(nullptr);
  }
  int argc() const { return static_cast<int>(texts_.size()); }
  char** argv() { return pointers_.data(); }

 private:
  std::vector<std::string> texts_;
  std::vector<char*> pointers_;
};
