#pragma once
// The rest of what the operating system gives the program: its own path, the
// clock and local calendar dates, starting another program, and free memory.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

/// The running program's real path (/proc/self/exe), or `argv0` when unknown.
std::string executablePath(const char* argv0);

struct CalendarDate {
  int month;  // 1-12
  int day;    // 1-31
  int year;   // full year, such as 1991 or 2026
};

std::int64_t currentTime();
CalendarDate localDate(std::int64_t secondsSince1970);

/// Outcome of starting another program and waiting for it.
struct ProgramResult {
  bool started;    // false: it could not be started (errorNumber says why)
  int exitStatus;  // its exit status; 128 + signal number when a signal ended it
  int errorNumber;
};

/// Starts `program` with the argument vector `arguments` (the first element is
/// the program's own name), no shell, standard input from /dev/null, and waits
/// for it. A name with a '/' (after '\' is turned into '/') is started as
/// given; a bare name is looked up in programSearchPath(), never in the
/// current directory. The program gets the current environment with PATH set
/// to programSearchPath() (less the libexec directory), so that what it starts
/// is not found in the current directory either. It runs in
/// `workingDirectory` when one is given (a relative program name is still
/// found from the current directory), else in the current directory. A break
/// while it runs ends it: SIGTERM at once, SIGKILL should it still run after
/// a grace period; the caller then meets the break at its next checkBreak.
ProgramResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& workingDirectory = {});

/// The absolute entries of a PATH value, in order; empty and relative entries
/// (".", "bin") are dropped.
std::vector<std::string> absolutePathEntries(std::string_view pathValue);

/// Where the program's own helpers are installed: the libexec/quiplets
/// directory beside the directory of the running program.
std::string ownLibexecDirectory();

/// The directories a bare program name is looked up in, in order: the own
/// libexec directory, then the absolute entries of PATH (the system's default
/// path when PATH is unset or has none).
std::vector<std::string> programSearchPath();

/// A reader of standard output that goes away (quiplets ... | head) must not
/// kill the run before its files are written: writes then fail quietly instead.
void ignoreBrokenPipes();

/// Sixteen bytes from the system's random source, different in every run
/// (a per-run key; from the clock and the process when the source fails).
std::array<std::uint64_t, 2> randomKey();

/// Memory the process may still take, in bytes: systemMemoryRoom() of
/// memory_measure.h, or what a probe set for tests says.
std::uint64_t availableMemory();

/// Replaces the memory measure (tests); an empty function restores the system's.
void setMemoryProbe(std::function<std::uint64_t()> probe);
