/*
 * Hands out slabs under a lock and lets each writer append entries to its own slab without one.
 */
#include "store/text_arena.h"

#include <new>

namespace {
// A reference is 32 bits: the arena holds at most this many blocks.
constexpr std::size_t kMaxBlocks = (std::size_t{1} << 32) / kLargeBlockUnit - 1;
}  // namespace

TextArena::Slab TextArena::takeSlab() {
  std::lock_guard<std::mutex> hold(lock_);
  // The first block gives 16 slabs of 4 KiB before a further block is needed.
  if (blocks_.empty() || slabsInLastBlock_ * slabSizeOf(blocks_.size() - 1) >= blockSizeOf(blocks_.size() - 1)) {
    if (blocks_.size() >= kMaxBlocks) throw std::bad_alloc();
    std::size_t size = blocks_.empty() ? kFirstBlockSize : kBlockSize;
    if (bytesHeld() + size > byteLimit_) throw std::bad_alloc();
    if (blocks_.empty()) {
      blocks_.reserve(kMaxBlocks);  // readers find the blocks where they were put
      blockStart_.reserve(kMaxBlocks);
    }
    // Not zeroed: pages are touched as texts arrive.
    blocks_.push_back(blocks_.empty() ? allocateSmallBlock(size) : allocateLargeBlock(size));
    blockStart_.push_back(blocks_.back().get());
    slabsInLastBlock_ = 0;
    bytesHeld_.fetch_add(size, std::memory_order_relaxed);
  }
  std::size_t block = blocks_.size() - 1;
  std::size_t start = slabsInLastBlock_ * slabSizeOf(block);
  ++slabsInLastBlock_;
  unsigned char* bytes = blockStart_[block] + start;
  // The block is not zeroed, so without this forEachInSlabs would read a stray length from a slab
  // still empty.
  std::memset(bytes, 0, kSlabHeader);
  // The first block's second slab starts at 4096: its first reference is 4096 + 4 + 1 = 4101, and
  // 4092 bytes remain for entries.
  return Slab{bytes, static_cast<Ref>(block * kBlockSize + start + kSlabHeader + 1),
              static_cast<std::uint32_t>(slabSizeOf(block) - kSlabHeader)};
}

TextArena::Ref TextArena::Writer::store(std::string_view text) {
  // An 80-byte text with a count needs 85 bytes. Texts must not exceed 255 bytes, as the length
  // has one byte.
  std::uint32_t need = static_cast<std::uint32_t>(1 + text.size() + arena_->countBytes_);
  if (slab_ == nullptr || used_ + need > size_) {
    // Should this throw, the writer still has its old slab unchanged.
    Slab slab = arena_->takeSlab();
    slab_ = slab.bytes;
    slabRef_ = slab.firstRef;
    used_ = 0;
    size_ = slab.size;
  }
  unsigned char* entry = slab_ + kSlabHeader + used_;
  entry[0] = static_cast<unsigned char>(text.size());
  if (!text.empty()) std::memcpy(entry + 1, text.data(), text.size());
  if (arena_->countBytes_ != 0) {
    const std::uint32_t first = 1;
    std::memcpy(entry + 1 + text.size(), &first, sizeof first);
  }
  Ref ref = slabRef_ + used_;
  used_ += need;
  // The header tells forEachInSlabs where the entries end, so it is brought up to date after each
  // one.
  std::memcpy(slab_, &used_, sizeof used_);
  return ref;
}
