/*
 * Gives bytes in order, from memory or from a ring of slots filled by a helper thread. A slot
 * belongs to the helper while ready is false and to the reader while it is true; lock_ guards that
 * handover, and the bytes are then used without it. Both sides walk the ring in the same order,
 * which keeps the source's order. The reader's own position has no lock, so read and rewind belong
 * to one thread.
 */
#include "platform/byte_stream.h"

#include <algorithm>
#include <cstring>

#include "platform/run_end.h"
#include "platform/threads.h"

std::size_t BytesStream::read(void* buffer, std::size_t length) {
  std::size_t n = std::min(length, bytes_.size() - at_);
  std::memcpy(buffer, bytes_.data() + at_, n);
  at_ += n;
  return n;
}

ReadAheadStream::ReadAheadStream(ByteStream& source) : source_(source), slots_(kSlots) {
  for (Slot& slot : slots_) slot.bytes = std::make_unique<unsigned char[]>(kSlotSize);
  start();
}

ReadAheadStream::~ReadAheadStream() { stop(); }

// Resets the slots without the lock, which holds only because no helper exists yet or stop has
// joined it.
void ReadAheadStream::start() {
  stopping_ = false;
  reading_ = readAt_ = 0;
  ended_ = false;
  for (Slot& slot : slots_) {
    slot.filled = 0;
    slot.ready = slot.last = false;
    slot.failure = nullptr;
  }
  helper_ = startQuietThread([this] { fill(); });
}

void ReadAheadStream::stop() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    // Set under the lock so that the helper cannot test it, miss the change and then sleep through
    // the notification.
    stopping_ = true;
  }
  changed_.notify_all();
  if (helper_.joinable()) helper_.join();
}

void ReadAheadStream::fill() {
  // The source's failures are captured here and thrown again to the reader.
  FailureCapture capture(true);
  for (std::size_t next = 0;; next = (next + 1) % kSlots) {
    Slot& slot = slots_[next];
    {
      std::unique_lock<std::mutex> hold(lock_);
      changed_.wait(hold, [&] { return stopping_ || !slot.ready; });
      if (stopping_) return;
    }
    std::size_t filled = 0;
    std::exception_ptr failure;
    try {
      // A source may give less than asked for, so reading goes on until the slot is full or 0
      // comes back.
      while (filled < kSlotSize) {
        std::size_t got = source_.read(slot.bytes.get() + filled, kSlotSize - filled);
        if (got == 0) break;
        filled += got;
      }
    } catch (...) {
      failure = std::current_exception();
    }
    // A source of exactly kSlotSize bytes fills the first slot without marking it last; the end is
    // then found in the second, with filled 0.
    bool last = failure || filled < kSlotSize;
    {
      std::lock_guard<std::mutex> hold(lock_);
      slot.filled = filled;
      slot.failure = failure;
      slot.last = last;
      slot.ready = true;
    }
    changed_.notify_all();
    if (last) return;
  }
}

std::size_t ReadAheadStream::read(void* buffer, std::size_t length) {
  auto* out = static_cast<unsigned char*>(buffer);
  std::size_t copied = 0;
  while (copied < length && !ended_) {
    Slot& slot = slots_[reading_];
    {
      std::unique_lock<std::mutex> hold(lock_);
      changed_.wait(hold, [&] { return slot.ready; });
    }
    if (slot.failure) {
      // Set before the throw, so that a later read returns 0 and does not wait for a helper that
      // has finished.
      ended_ = true;
      try {
        std::rethrow_exception(slot.failure);
      } catch (const InputFailed& failure) {
        failRunAgain(failure);
      }
    }
    std::size_t n = std::min(length - copied, slot.filled - readAt_);
    std::memcpy(out + copied, slot.bytes.get() + readAt_, n);
    copied += n;
    readAt_ += n;
    // Bytes left over mean that the caller's length is reached; the slot stays the reader's for
    // the next call.
    if (readAt_ < slot.filled) continue;
    if (slot.last) {
      ended_ = true;
      break;
    }
    {
      std::lock_guard<std::mutex> hold(lock_);
      slot.ready = false;
    }
    changed_.notify_all();
    reading_ = (reading_ + 1) % kSlots;
    readAt_ = 0;
  }
  return copied;
}

void ReadAheadStream::rewind() {
  // The helper uses source_ without a lock, so it must be joined before the source is moved back.
  stop();
  source_.rewind();
  start();
}
