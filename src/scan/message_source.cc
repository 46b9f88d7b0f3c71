/*
 * Serves a message file's bytes at any offset from memory, an open file or a stream, returning the
 * count copied, 0 at or past the end. The stream source first moves its held window forward, or
 * rewinds, until it covers the request, then copies from it as from memory.
 */
#include "scan/message_source.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {
std::atomic<std::uint64_t> bytesRead{0};

// Copies what lies of `bytes` from `offset` into `buffer`, at most `length`.
std::size_t copyFrom(const unsigned char* bytes, std::uint64_t size, std::uint64_t offset, unsigned char* buffer,
                     std::size_t length) {
  // Tested first because the unsigned size - offset would wrap. Size 100, offset 90 and length 20
  // copy 10 bytes.
  if (offset >= size) return 0;
  auto n = static_cast<std::size_t>(std::min<std::uint64_t>(length, size - offset));
  std::memcpy(buffer, bytes + offset, n);
  return n;
}
}  // namespace

std::size_t MemorySource::readAt(std::uint64_t offset, unsigned char* buffer, std::size_t length) {
  return copyFrom(reinterpret_cast<const unsigned char*>(bytes_.data()), bytes_.size(), offset, buffer, length);
}

std::size_t FileSource::readAt(std::uint64_t offset, unsigned char* buffer, std::size_t length) {
  if (offset >= size_) return 0;
  std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(length, size_ - offset));
  std::size_t got = quiet_ ? file_.readAtQuietly(offset, buffer, wanted) : file_.readAt(offset, buffer, wanted);
  bytesRead.fetch_add(got, std::memory_order_relaxed);
  return got;
}

StreamSource::StreamSource(ByteStream& stream) : stream_(stream), held_(std::make_unique<unsigned char[]>(kHeld)) {}

std::size_t StreamSource::readAt(std::uint64_t offset, unsigned char* buffer, std::size_t length) {
  // Up to 256 KiB may be kept before the offset, which leaves 768 KiB of the 1 MiB buffer; longer
  // requests come back short.
  length = std::min(length, kHeld - kKeptBefore);
  if (offset < start_) {
    stream_.rewind();
    start_ = 0;
    count_ = 0;
    ended_ = false;
  }
  // What lies before the bytes kept is dropped; bytes before the offset are
  // passed over without being held.
  std::uint64_t keepFrom = offset > kKeptBefore ? offset - kKeptBefore : 0;
  if (keepFrom > start_) {
    std::uint64_t drop = std::min<std::uint64_t>(keepFrom - start_, count_);
    std::memmove(held_.get(), held_.get() + drop, count_ - static_cast<std::size_t>(drop));
    count_ -= static_cast<std::size_t>(drop);
    start_ += drop;
    // Each read overwrites the last and only start_ advances: a first request at offset 300,000
    // passes over 37,856 bytes.
    while (count_ == 0 && start_ < keepFrom && !ended_) {
      std::size_t got =
          stream_.read(held_.get(), static_cast<std::size_t>(std::min<std::uint64_t>(kHeld, keepFrom - start_)));
      if (got == 0) ended_ = true;
      start_ += got;
    }
  }
  while (!ended_ && start_ + count_ < offset + length && count_ < kHeld) {
    // Fills all the free room, beyond the request, so that later reads in file order find their
    // bytes held.
    std::size_t got = stream_.read(held_.get() + count_, kHeld - count_);
    if (got == 0) ended_ = true;
    count_ += got;
  }
  return copyFrom(held_.get(), count_, offset - std::min(offset, start_), buffer, offset >= start_ ? length : 0);
}

std::uint64_t fileSourceBytesReadForTest() { return bytesRead.load(std::memory_order_relaxed); }
