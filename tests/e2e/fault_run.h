#pragma once
// Faults delivered to the built program at an exact point of its run, as a
// user or the machine would cause them: Ctrl-C (SIGINT) at the moment the
// program opens a given file or waits for a key, and a small file system that
// is full.

#include <cstddef>
#include <string>
#include <vector>

#include "support/run_program.h"

/// Where the fault comes.
struct BreakPoint {
  enum class Kind {
    OpeningFile,   // right after the program opened a file whose path holds `text`
    ReadingKey,    // as the program starts to read standard input (a key)
    RemovingFile,  // no break: the file whose path holds `text` is deleted just
                   // before the program opens it
  };
  Kind kind;
  std::string text;
};

/// How an interrupted run went.
struct InterruptedRun {
  ProgramRun run;
  bool interrupted = false;  // the point was reached and SIGINT sent (or the file deleted)
};

/// Runs `argv` in `directory` (PATH with the build directory in front, as
/// runCommand does) and sends SIGINT at the break point (or deletes the file).
/// For a break at a key read, standard input is a pipe that stays open and
/// empty, so the read waits; otherwise it is empty and ended.
InterruptedRun runWithBreak(const std::vector<std::string>& argv, const std::string& directory,
                            const BreakPoint& point);

/// A file system of a few blocks mounted on a directory for one test, and
/// unmounted after it. mounted() is false where mounting is not permitted.
class SmallDisk {
 public:
  SmallDisk(const std::string& directory, std::size_t kilobytes);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  /// Takes every free block with a filler file, so the next write fails.
  void fill();

 private:
  std::string directory_;
  bool mounted_ = false;
};
