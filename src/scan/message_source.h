#pragma once
// Where the block walk takes a message file's bytes from: any place of the
// file, read when asked (message files are regular files: the file layer
// refuses anything else).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/byte_stream.h"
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

/// A stream (a packet's member inflated as it is read) as a source: the
/// bytes of the last stretch read are held, with some before them, and a
/// read of bytes before those starts the stream again from its first byte.
/// The walk asks for bytes in file order, so it reads the stream once.
class StreamSource : public MessageSource {
 public:
  /// The bytes held at most, and those kept before the last place asked for.
  static constexpr std::size_t kHeld = std::size_t{1} << 20;
  static constexpr std::size_t kKeptBefore = std::size_t{256} << 10;

  explicit StreamSource(ByteStream& stream);
  std::uint64_t size() const override { return stream_.size(); }
  std::size_t readAt(std::uint64_t offset, unsigned char* buffer, std::size_t length) override;

 private:
  ByteStream& stream_;
  std::unique_ptr<unsigned char[]> held_;
  std::uint64_t start_ = 0;  // the stream offset of held_[0]
  std::size_t count_ = 0;    // the bytes held
  bool ended_ = false;       // the stream has given its last byte
};
