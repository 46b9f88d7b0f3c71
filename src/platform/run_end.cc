/*
 * Writes texts straight to the standard streams and ends the run by throwing. Both writers first
 * call an installed hook, so that output buffered elsewhere keeps its place before the new text.
 * The failure functions build their message, pass it to writeStandardError and then throw through
 * endRun, so callers' destructors still run during the unwinding.
 */
#include "platform/run_end.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/descriptor_io.h"

namespace {
// Null until a hook is installed; the writers then skip the call.
void (*beforeStandardError)() = nullptr;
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
  // Zero means no error, for which strerror would give a text like "Success".
  if (errorNumber == 0) return "Unknown error";
  const char* text = std::strerror(errorNumber);
  return text ? text : "Unknown error";
}

void failRun(std::string_view message) {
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
  reportSystemError(message, errorNumber);
  endRun(1);
}
