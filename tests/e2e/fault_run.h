#pragma once
// Faults delivered to the built program at an exact point of its run, as a
// user or the machine would cause them: Ctrl-C (SIGINT) at the moment the
// program opens a given file or waits for a key, and a small file system that
// is full.

#include <sys/types.h>

#include <csignal>
#include <cstddef>
#include <string>
#include <vector>

#include "support/run_program.h"

/// Where the fault comes, and which signal it is (the break by default).
struct BreakPoint {
  enum class Kind {
    OpeningFile,   // right after the program opened a file whose path holds `text`
    ReadingKey,    // as the program starts to read standard input (a key)
    RemovingFile,  // no break: the file whose path holds `text` is deleted just
                   // before the program opens it
    PlacingFile,   // right after the program linked or renamed a file to a path that holds `text`
  };
  Kind kind;
  std::string text;
  int signal = SIGINT;  // SIGTERM and SIGHUP end the run as a break does
};

/// How an interrupted run went.
struct InterruptedRun {
  ProgramRun run;
  bool interrupted = false;  // the point was reached and SIGINT sent (or the file deleted)
};

/// Runs `argv` in `directory` (PATH with the build directory in front, as
/// runCommand does) and sends the point's signal there (or deletes the file).
/// For a break at a key read, standard input is a pipe that stays open and
/// empty, so the read waits; otherwise it is empty and ended.
InterruptedRun runWithBreak(const std::vector<std::string>& argv, const std::string& directory,
                            const BreakPoint& point);

/// The program started in the background, for faults that come while it
/// runs (a signal from elsewhere, a second run at the same time).
class StartedRun {
 public:
  /// Starts `argv` in `directory` with PATH as runCommand sets it and
  /// `extraEnv`, standard input empty; in a process group of its own when
  /// `ownGroup`, as a shell with job control starts it.
  StartedRun(const std::vector<std::string>& argv, const std::string& directory,
             const std::vector<std::string>& extraEnv = {}, bool ownGroup = false);
  ~StartedRun();  // kills what is still running
  StartedRun(const StartedRun&) = delete;
  StartedRun& operator=(const StartedRun&) = delete;

  /// Waits, at most a minute, until `path` exists.
  bool waitForFile(const std::string& path) const;
  /// Waits, at most a minute, until the standard output holds `text`.
  bool waitForOutput(const std::string& text) const;
  /// Sends `signal` to the program, or to its whole process group.
  void signal(int signal, bool toGroup = false) const;
  /// Waits for the end: status, standard output and error.
  ProgramRun finish();

 private:
  pid_t pid_ = -1;
  bool ownGroup_ = false;
  std::string outPath_;
  std::string errPath_;
};

/// A file system of a few blocks mounted on a directory for one test, and
/// unmounted after it. mounted() is false where mounting is not permitted.
class SmallDisk {
 public:
  /// `files` limits how many files it holds, its root directory among them (0: no limit).
  SmallDisk(const std::string& directory, std::size_t kilobytes, std::size_t files = 0);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  /// Takes every free block with a filler file, so the next write fails;
  /// `leaving` bytes (whole blocks) stay free.
  void fill(std::size_t leaving = 0);

 private:
  std::string directory_;
  bool mounted_ = false;
};

/// A directory this process may not write in, for one test: a small file
/// system mounted read-only once `fill` has put its files in, or, where
/// mounting is not permitted, a directory without write permission (which
/// binds every user but root). usable() is false where neither holds.
class ReadOnlyDirectory {
 public:
  explicit ReadOnlyDirectory(const std::string& directory);
  ~ReadOnlyDirectory();
  ReadOnlyDirectory(const ReadOnlyDirectory&) = delete;
  ReadOnlyDirectory& operator=(const ReadOnlyDirectory&) = delete;

  /// Takes away the right to write, once the directory holds its files.
  void seal();
  bool usable() const { return usable_; }

 private:
  std::string directory_;
  bool mounted_ = false;
  bool usable_ = false;
};
