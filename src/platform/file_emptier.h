#pragma once
// Emptying a large file that is about to be written again: freeing the pages
// of an old report of hundreds of megabytes takes the system tens of
// milliseconds, so it is done on a thread of its own while the run goes on,
// and whatever writes to the file waits for it first.

#include <thread>

/// Empties an open file, beside the run where it is large.
class FileEmptier {
 public:
  FileEmptier() = default;
  ~FileEmptier() { wait(); }
  FileEmptier(const FileEmptier&) = delete;
  FileEmptier& operator=(const FileEmptier&) = delete;

  /// Empties the regular file open as `fd` (opened without truncation):
  /// at once when it is small, else on a thread of its own. False with
  /// errno set when emptying it at once failed.
  bool start(int fd);

  /// Waits until the file is empty. False with errno set when it could not
  /// be emptied.
  bool wait();

 private:
  std::thread thread_;
  int error_ = 0;  // what the thread's truncation failed with
};
