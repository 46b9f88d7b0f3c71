#pragma once
// Bytes read in order from the first: a member of a packet inflated as it is
// read, bytes held in memory, or either read ahead on a helper thread while
// the caller works on what came before.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

/// A sequence of bytes whose size is known before it is read, read in order.
class ByteStream {
 public:
  virtual ~ByteStream() = default;
  /// The number of bytes the stream gives.
  virtual std::uint64_t size() const = 0;
  /// Copies the next bytes, up to `length`, into `buffer` and returns how
  /// many: fewer only at the end, 0 there. A stream whose bytes turn out
  /// other than it promised ends the run (run_end.h).
  virtual std::size_t read(void* buffer, std::size_t length) = 0;
  /// Starts again from the first byte.
  virtual void rewind() = 0;
};

/// Bytes held in memory.
class BytesStream : public ByteStream {
 public:
  explicit BytesStream(std::string bytes) : bytes_(std::move(bytes)) {}
  std::uint64_t size() const override { return bytes_.size(); }
  std::size_t read(void* buffer, std::size_t length) override;
  void rewind() override { at_ = 0; }

 private:
  std::string bytes_;
  std::size_t at_ = 0;
};

/// Another stream read ahead by a helper thread into a few buffers, so that
/// the source's work (inflating) runs beside the reader's (the scan). A
/// failure of the source reaches the reader where it would have met it.
class ReadAheadStream : public ByteStream {
 public:
  /// The bytes each buffer holds, and the buffers.
  static constexpr std::size_t kSlotSize = std::size_t{64} << 10;
  static constexpr std::size_t kSlots = 4;

  explicit ReadAheadStream(ByteStream& source);
  ~ReadAheadStream() override;
  ReadAheadStream(const ReadAheadStream&) = delete;
  ReadAheadStream& operator=(const ReadAheadStream&) = delete;

  std::uint64_t size() const override { return source_.size(); }
  std::size_t read(void* buffer, std::size_t length) override;
  void rewind() override;

 private:
  struct Slot {
    std::unique_ptr<unsigned char[]> bytes;
    std::size_t filled = 0;
    bool ready = false;  // filled by the helper, not yet read out
    bool last = false;   // the source ended in it
    std::exception_ptr failure;
  };
  void start();
  void stop();
  void fill();  // the helper thread's work

  ByteStream& source_;
  std::vector<Slot> slots_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::thread helper_;
  bool stopping_ = false;
  std::size_t reading_ = 0;  // the slot the reader is in
  std::size_t readAt_ = 0;   // its place in that slot
  bool ended_ = false;       // the reader has met the end
};
