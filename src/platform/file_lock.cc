#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/break_signal.h"

namespace {

// Locks the whole file; `wait` blocks until it is free. False with errno set.
bool lockWhole(int fd, bool wait) {
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  return ::fcntl(fd, wait ? F_SETLKW : F_SETLK, &whole) == 0;
}

// True when the name still stands for the open file (its holder may have
// removed it while this process waited).
bool nameStandsFor(const std::string& path, int fd) {
  struct stat named, open;
  return ::lstat(path.c_str(), &named) == 0 && ::fstat(fd, &open) == 0 && named.st_dev == open.st_dev &&
         named.st_ino == open.st_ino;
}

}  // namespace

FileLock::FileLock(FileLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), locked_(std::exchange(other.locked_, false)), path_(std::move(other.path_)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = std::exchange(other.fd_, -1);
    locked_ = std::exchange(other.locked_, false);
    path_ = std::move(other.path_);
  }
  return *this;
}

bool FileLock::acquire(const std::string& lockPath, const std::function<void()>& onWait) {
  release();
  bool waited = false;
  for (;;) {
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) return false;
    // Kept by the object from here, so that a break during the wait closes it.
    fd_ = fd;
    path_ = lockPath;
    if (!lockWhole(fd, false)) {
      if (errno != EAGAIN && errno != EACCES) return failWith(errno);
      if (!waited && onWait) onWait();
      waited = true;
      while (!lockWhole(fd, true)) {
        if (errno != EINTR) return failWith(errno);
        checkBreak();
      }
    }
    locked_ = true;
    if (nameStandsFor(lockPath, fd)) return true;
    // Removed by the holder before it gave the lock up: another name to lock.
    locked_ = false;
    ::close(std::exchange(fd_, -1));
  }
}

bool FileLock::failWith(int error) {
  ::close(std::exchange(fd_, -1));
  errno = error;
  return false;
}

void FileLock::release() {
  if (fd_ < 0) return;
  // Removed while still held, so that no other process locks a name that is
  // about to vanish; a lock waited for and not had leaves the file alone.
  if (locked_) ::unlink(path_.c_str());
  locked_ = false;
  ::close(std::exchange(fd_, -1));
}
