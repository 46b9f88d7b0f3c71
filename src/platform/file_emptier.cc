/*
 * Truncates an open file to nothing, in the caller or on a thread that wait joins. The thread uses
 * the caller's descriptor, which must stay open until wait has returned; its failure is reported
 * there and not by start.
 */
#include "platform/file_emptier.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/threads.h"

namespace {
// Files smaller than this are emptied at once: a thread would cost more.
constexpr off_t kEmptiedBesideFrom = off_t{1} << 20;

int truncateToEmpty(int fd) {
  while (::ftruncate(fd, 0) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}
}  // namespace

bool FileEmptier::start(int fd) {
  wait();
  struct stat status;
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size == 0) return true;
  if (status.st_size >= kEmptiedBesideFrom) {
    error_ = 0;
    try {
      thread_ = startQuietThread([this, fd] { error_ = truncateToEmpty(fd); });
      return true;
    } catch (const std::system_error&) {
      // No thread: emptied here.
    }
  }
  int error = truncateToEmpty(fd);
  errno = error;
  return error == 0;
}

bool FileEmptier::wait() {
  if (!thread_.joinable()) return true;
  thread_.join();
  // Readable without a lock because the thread is joined. A second wait finds no thread and
  // returns true, so a failure is reported once.
  int error = error_;
  errno = error;
  return error == 0;
}
