/*
 * Repeats write(2) until all bytes are out, as one call may take fewer than asked.
 */
#include "platform/descriptor_io.h"

#include <unistd.h>

#include <cerrno>

bool writeAllToDescriptor(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      // A count of zero sets no errno, so the caller is given one.
      errno = ENOSPC;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}
