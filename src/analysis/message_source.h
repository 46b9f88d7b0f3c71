#pragma once
// Where the block walk takes a message file's bytes from: any place of the
// file, read when asked. A regular file is read where it is asked; a file that
// is no regular file (a pipe) cannot be read again, and the walk looks back
// after a damaged count, so its bytes are read whole into memory first.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/files.h"

/// The bytes of one message file, read at any place.
class MessageSource {
 public:
  virtual ~MessageSource() = default;
  /// The number of bytes of the file.
  virtual std::uint64_t size() const = 0;
  /// Copies up to `length` bytes from `offset` into `buffer` and returns how
  /// many; fewer only at the end (or when the file has shrunk since).
  virtual std::size_t readAt(std::uint64_t offset, unsigned char* buffer, std::size_t length) = 0;
};

/// Bytes in memory (tests, fuzzing, benchmarks); they must outlive the source.
class MemorySource : public MessageSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  std::uint64_t size() const override { return bytes_.size(); }
  std::size_t readAt(std::uint64_t offset, unsigned char* buffer, std::size_t length) override;

 private:
  std::string_view bytes_;
};

/// An open message file: read where it is asked when it is a regular file,
/// else read whole at once.
class FileSource : public MessageSource {
 public:
  explicit FileSource(RawFile& file);
  std::uint64_t size() const override { return size_; }
  std::size_t readAt(std::uint64_t offset, unsigned char* buffer, std::size_t length) override;

 private:
  RawFile& file_;
  std::uint64_t size_ = 0;
  bool regular_ = false;
  std::vector<unsigned char> spooled_;  // the whole of a file that is no regular file
};
