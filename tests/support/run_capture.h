#pragma once
// Runs one phase as the program would and records how it ended: the exit
// status when it ended the run, and what it wrote to the standard error stream.

#include <gtest/gtest.h>

#include <string>

#include "platform/run_end.h"

/// How a phase ended.
struct PhaseEnd {
  bool ended = false;  // the phase ended the run
  int status = -1;     // its exit status when it did
  std::string err;     // the standard error stream
};

template <typename Phase>
PhaseEnd runPhase(Phase&& phase) {
  PhaseEnd result;
  testing::internal::CaptureStderr();
  try {
    phase();
  } catch (const RunEnd& end) {
    result.ended = true;
    result.status = end.status;
  }
  result.err = testing::internal::GetCapturedStderr();
  return result;
}
