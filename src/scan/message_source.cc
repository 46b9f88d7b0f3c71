#include "scan/message_source.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {
std::atomic<std::uint64_t> bytesRead{0};

// Copies what lies of `bytes` from `offset` into `buffer`, at most `length`.
std::size_t copyFrom(const unsigned char* bytes, std::uint64_t size, std::uint64_t offset, unsigned char* buffer,
                     std::size_t length) {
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

std::uint64_t fileSourceBytesReadForTest() { return bytesRead.load(std::memory_order_relaxed); }
