#pragma once
// Where the block walk takes a message file's bytes from: any place of the
// file, read when asked (message files are regular files: the file layer
// refuses anything else).

#include <cstddef>
#include <cstdint>
#include <string_view>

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

/// Tests: the bytes every FileSource has read so far, from any thread.
std::uint64_t fileSourceBytesReadForTest();

/// An open message file, read where it is asked; its size is taken once.
class FileSource : public MessageSource {
 public:
  explicit FileSource(RawFile& file) : file_(file), size_(file.size().value_or(0)) {}
  /// The source for a thread beside the main one: it reads without testing
  /// for a break (the main thread tests it).
  static FileSource quiet(RawFile& file) {
    FileSource source(file);
    source.quiet_ = true;
    return source;
  }
  std::uint64_t size() const override { return size_; }
  std::size_t readAt(std::uint64_t offset, unsigned char* buffer, std::size_t length) override;

 private:
  RawFile& file_;
  std::uint64_t size_;
  bool quiet_ = false;
};
