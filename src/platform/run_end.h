#pragma once
// How a run ends. Every way out goes through endRun, which unwinds to main as
// a RunEnd; main then restores the terminal and returns the status. Error
// messages all take one form: a bell, a line feed and the message on the
// standard error stream, and for a failed system call ": ", the system's text
// and a line feed.

#include <string>
#include <string_view>

#include "platform/text_format.h"

/// Thrown by endRun; carries the exit status to main.
struct RunEnd {
  int status;
};

[[noreturn]] void endRun(int status);

/// Writes bytes to the standard error stream as they are (after flushing the console).
void writeStandardError(std::string_view bytes);

/// Writes bytes to the standard output stream as they are (after flushing the
/// console), for texts that are the run's whole answer, such as --help.
void writeStandardOutput(std::string_view bytes);

/// Bell, line feed, the message; then the run ends with status 1.
[[noreturn]] void failRun(std::string_view message);

/// Bell, line feed, the message, ": ", the text of errorNumber and a line
/// feed, for an error the run goes on after.
void reportSystemError(std::string_view message, int errorNumber);

/// reportSystemError, then the run ends with status 1.
[[noreturn]] void failRunWithSystemError(std::string_view message, int errorNumber);

/// The system's text for an error number ("Unknown error" when it has none).
std::string systemErrorText(int errorNumber);

/// Called before anything is written to the standard error stream, so that the
/// console's buffered output comes first. The console installs it.
void setBeforeStandardErrorHook(void (*hook)());
