#pragma once
// Writing to a file descriptor: the one loop under the standard error stream,
// the console's streams and the files.

#include <cstddef>

/// Writes every byte to a file descriptor, again after a signal; false (errno
/// set) when it cannot. Safe to call from a signal handler.
bool writeAllToDescriptor(int fd, const char* data, std::size_t size);
