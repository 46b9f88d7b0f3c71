#pragma once
// Memory for large blocks that are read in scattered order (the quiplet
// arena and its table): aligned to 2 MiB and backed by huge pages where the
// system offers them, so that scattered reads do not each miss the address
// translation cache.

#include <cstddef>
#include <memory>

/// The size large blocks are best made in: one huge page.
constexpr std::size_t kLargeBlockUnit = std::size_t{2} << 20;

/// Frees a block of allocateLargeBlock.
struct LargeBlockDelete {
  std::size_t size = 0;
  bool mapped = true;  // false: the block came from the ordinary heap
  void operator()(unsigned char* block) const;
};

/// A large block of memory, not zeroed.
using LargeBlock = std::unique_ptr<unsigned char[], LargeBlockDelete>;

/// `size` bytes (rounded up to kLargeBlockUnit) aligned to kLargeBlockUnit;
/// throws std::bad_alloc when the system has no memory for them.
LargeBlock allocateLargeBlock(std::size_t size);

/// `size` bytes from the ordinary heap, for a block that may never grow
/// large: cheaper to get than a huge page when little of it is used. Throws
/// std::bad_alloc when the system has no memory for them.
LargeBlock allocateSmallBlock(std::size_t size);
