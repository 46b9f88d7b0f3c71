#include "platform/run_end.h"

#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {
void (*beforeStandardError)() = nullptr;
}

void setBeforeStandardErrorHook(void (*hook)()) { beforeStandardError = hook; }

void endRun(int status) { throw RunEnd{status}; }

void writeStandardError(std::string_view bytes) {
  if (beforeStandardError) beforeStandardError();
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(STDERR_FILENO, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

std::string systemErrorText(int errorNumber) {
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

void failRunWithSystemError(std::string_view message, int errorNumber) {
  std::string text = "\a\n";
  text.append(message);
  text.append(": ");
  text.append(systemErrorText(errorNumber));
  text.append("\n");
  writeStandardError(text);
  endRun(1);
}

std::string formatText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  int needed = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string out;
  if (needed > 0) {
    out.resize(static_cast<std::size_t>(needed) + 1);
    std::vsnprintf(out.data(), out.size(), format, again);
    out.resize(static_cast<std::size_t>(needed));
  }
  va_end(again);
  return out;
}
