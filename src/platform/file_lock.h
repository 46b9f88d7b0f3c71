#pragma once
// An exclusive lock through a lock file, for a file that is replaced by a
// rename and so cannot be locked itself (the history). The lock file exists
// only while the lock is held: it is removed when the lock is given up, and
// a run that waited for it takes the lock anew should the file it waited on
// have been removed in the meantime.

#include <functional>
#include <string>

/// An exclusive lock held through a lock file until release() or the end of
/// the object (or of the process).
class FileLock {
 public:
  FileLock() = default;
  ~FileLock() { release(); }
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  /// Takes the lock of `lockPath`, creating the lock file, and waits while
  /// another process holds it; `onWait` is called once, before the first
  /// wait. A break during the wait is met there (checkBreak). False, with
  /// errno set, when the lock file cannot be created.
  bool acquire(const std::string& lockPath, const std::function<void()>& onWait);
  /// Removes the lock file and gives the lock up.
  void release();
  bool held() const { return locked_; }

 private:
  bool failWith(int error);  // closes the lock file; false with errno = error
  int fd_ = -1;
  bool locked_ = false;
  std::string path_;
};
