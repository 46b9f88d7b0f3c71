#pragma once
// Read-only windows onto the bytes of a regular file, mapped from the system
// so that no byte is copied, each held by one thread, several threads at
// once. A file that shrinks under a window makes the vanished pages fault:
// a handler puts zero pages in their place, so they read as zeros, and the
// window says it was cut.

#include <cstddef>
#include <cstdint>

/// One window onto a file's bytes.
class FileWindow {
 public:
  /// Window offsets are multiples of this: a whole number of pages.
  static constexpr std::size_t kUnit = 4096;

  FileWindow() = default;
  ~FileWindow() { release(); }
  FileWindow(const FileWindow&) = delete;
  FileWindow& operator=(const FileWindow&) = delete;

  /// Gives the last window back and maps up to `length` bytes of the regular
  /// file open as `fd` from `offset` (a multiple of kUnit): as many as the
  /// file has there. Returns the count: 0 past the file's end, and 0 when no
  /// window can be had.
  std::size_t map(int fd, std::uint64_t offset, std::size_t length);

  const unsigned char* bytes() const { return bytes_; }
  std::size_t size() const { return size_; }
  /// True when the file shrank under the window: its vanished bytes read as zeros.
  bool cut() const;

  /// Gives the window back.
  void release();

 private:
  unsigned char* bytes_ = nullptr;
  std::size_t size_ = 0;
  int slot_ = -1;  // its place among the windows the fault handler knows
};
