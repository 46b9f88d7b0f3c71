/*
 * Ends a run by throwing RunEnd or, while a FailureCapture is in force on the thread, throws the
 * failure as InputFailed for a caller to handle or hand to failRunAgain. The failing functions
 * test the capture state before writing, so a captured failure prints nothing. endRun itself
 * ignores capture.
 */
#include "platform/run_end.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/descriptor_io.h"

namespace {
void (*beforeStandardError)() = nullptr;
// 0: failures end the run; 1: captured; 2: captured on a helper thread.
thread_local int capture = 0;

// The failure as a captured one, when this thread captures them.
void throwIfCaptured(std::string_view message) {
  if (capture == 0) return;
  // The reason is the message without its outer blanks: "\n bad line\n" gives "bad line", and a
  // message of blanks alone gives an empty reason.
  std::size_t first = message.find_first_not_of("\t \n");
  std::size_t last = message.find_last_not_of("\t \n");
  std::string reason =
      first == std::string_view::npos ? std::string() : std::string(message.substr(first, last - first + 1));
  throw InputFailed{std::string(message), reason};
}
}  // namespace

// The earlier state is kept and put back by the destructor, so captures nest within a thread.
FailureCapture::FailureCapture(bool helper) : before_(capture) { capture = helper ? 2 : 1; }

FailureCapture::~FailureCapture() { capture = before_; }

bool capturedOnHelperThread() { return capture == 2; }

void failRunSilently(std::string_view reason) {
  if (capture != 0) throw InputFailed{std::string(), std::string(reason)};
  endRun(1);
}

void failRunAgain(const InputFailed& failure) {
  // failRunSilently leaves the message empty, which is how its failures stay silent here. Under an
  // outer capture both paths throw InputFailed again.
  if (failure.message.empty()) failRunSilently(failure.reason);
  failRun(failure.message);
}

void setBeforeStandardErrorHook(void (*hook)()) { beforeStandardError = hook; }

void endRun(int status) { throw RunEnd{status}; }

void writeStandardError(std::string_view bytes) {
  if (beforeStandardError) beforeStandardError();
  writeAllToDescriptor(STDERR_FILENO, bytes.data(), bytes.size());
}

void writeStandardOutput(std::string_view bytes) {
  if (beforeStandardError) beforeStandardError();
  writeAllToDescriptor(STDOUT_FILENO, bytes.data(), bytes.size());
}

std::string systemErrorText(int errorNumber) {
  // strerror(0) would read as success in a failure report.
  if (errorNumber == 0) return "Unknown error";
  const char* text = std::strerror(errorNumber);
  return text ? text : "Unknown error";
}

void failRun(std::string_view message) {
  throwIfCaptured(message);
  std::string text = "\a\n";
  text.append(message);
  writeStandardError(text);
  endRun(1);
}

void reportSystemError(std::string_view message, int errorNumber) {
  std::string text = "\a\n";
  text.append(message);
  text.append(": ");
  text.append(systemErrorText(errorNumber));
  text.append("\n");
  writeStandardError(text);
}

void failRunWithSystemError(std::string_view message, int errorNumber) {
  // Same wording as reportSystemError, but without the leading bell and line feed.
  throwIfCaptured(std::string(message) + ": " + systemErrorText(errorNumber) + "\n");
  reportSystemError(message, errorNumber);
  endRun(1);
}
