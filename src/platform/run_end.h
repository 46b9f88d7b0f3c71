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

/// Ends the run with status 1 and no message of the program's own (another
/// program has said what went wrong); `reason` is what a captured failure
/// tells.
[[noreturn]] void failRunSilently(std::string_view reason);

/// A failure captured instead of ending the run: the message as it would
/// have followed the bell and the line feed on the standard error stream
/// (empty for a silent one), and what it says in a line of its own.
struct InputFailed {
  std::string message;  // as written after "\a\n", its line end included where it has one
  std::string reason;   // the message without tabs, spaces and line ends at its ends
};

/// While one lives, every failure of its thread (failRun,
/// failRunWithSystemError, failRunSilently) throws InputFailed instead of
/// writing its message and ending the run: a batch run reads each input so,
/// and goes on with the others. On a helper thread (`helper`), a pending
/// break throws InputFailed too where the thread tests for it, and the main
/// thread runs the break's handler.
class FailureCapture {
 public:
  explicit FailureCapture(bool helper = false);
  ~FailureCapture();
  FailureCapture(const FailureCapture&) = delete;
  FailureCapture& operator=(const FailureCapture&) = delete;

 private:
  int before_;
};

/// True on a helper thread inside a FailureCapture.
bool capturedOnHelperThread();

/// Writes a captured failure's message in the error form and ends the run
/// with status 1 (silently for a silent one), as the failure would have.
[[noreturn]] void failRunAgain(const InputFailed& failure);

/// The system's text for an error number ("Unknown error" when it has none).
std::string systemErrorText(int errorNumber);

/// Called before anything is written to the standard error stream, so that the
/// console's buffered output comes first. The console installs it.
void setBeforeStandardErrorHook(void (*hook)());
