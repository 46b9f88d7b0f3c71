/*
 * Appends each text to the last block and takes a new block when the entry would not fit whole, so
 * no entry spans two blocks.
 */
#include "analysis/text_arena.h"

#include <cstring>
#include <new>

TextArena::Ref TextArena::store(std::string_view text) {
  std::size_t need = 1 + text.size() + countBytes_;
  if (blocks_.empty() || blockEnds_.back() + need > lastBlockSize_) {
    // A reference is 32 bits, so the arena holds at most 2047 blocks.
    if (blocks_.size() >= (std::size_t{1} << 32) / kBlockSize - 1) throw std::bad_alloc();
    std::size_t size = blocks_.empty() ? kFirstBlockSize : kBlockSize;
    if (bytesHeld_ + size > byteLimit_) throw std::bad_alloc();
    // Both vectors get their room first: once the block is had, neither push_back can throw and
    // leave them with different lengths.
    blocks_.reserve(blocks_.size() + 1);
    blockEnds_.reserve(blockEnds_.size() + 1);
    // Not zeroed: pages are touched as texts arrive.
    blocks_.push_back(blocks_.empty() ? allocateSmallBlock(size) : allocateLargeBlock(size));
    blockEnds_.push_back(0);
    lastBlockSize_ = size;
    bytesHeld_ += size;
  }
  std::size_t used = blockEnds_.back();
  unsigned char* entry = blocks_.back().get() + used;
  entry[0] = static_cast<unsigned char>(text.size());
  if (!text.empty()) std::memcpy(entry + 1, text.data(), text.size());
  if (countBytes_ != 0) {
    const std::uint32_t first = 1;
    std::memcpy(entry + 1 + text.size(), &first, sizeof first);
  }
  blockEnds_.back() = static_cast<std::uint32_t>(used + need);
  // Blocks are numbered at full kBlockSize spacing though the first is smaller: the first text
  // gets 1, the second block's first text kBlockSize + 1.
  return static_cast<Ref>((blocks_.size() - 1) * kBlockSize + used + 1);
}
