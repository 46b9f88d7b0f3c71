#pragma once
// Memory for large blocks (the quiplet arena): mapped from the system in
// units of 2 MiB, each page taken only when first written. Huge pages are
// declined: a block of them is taken whole at its first write (the slabs
// that many writers leave half filled would all count), and with the usual
// settings their faults compact memory, which costs more than the address
// translation they save.

#include <cstddef>
#include <memory>

/// The size large blocks are made in.
constexpr std::size_t kLargeBlockUnit = std::size_t{2} << 20;

/// Frees a block of allocateLargeBlock.
struct LargeBlockDelete {
  std::size_t size = 0;
  bool mapped = true;  // false: the block came from the ordinary heap
  void operator()(unsigned char* block) const;
};

/// A large block of memory, not zeroed.
using LargeBlock = std::unique_ptr<unsigned char[], LargeBlockDelete>;

/// `size` bytes, rounded up to kLargeBlockUnit; throws std::bad_alloc when
/// the system has no memory for them.
LargeBlock allocateLargeBlock(std::size_t size);

/// `size` bytes from the ordinary heap, for a block that may never grow
/// large: cheaper to get than a mapped block when little of it is used. Throws
/// std::bad_alloc when the system has no memory for them.
LargeBlock allocateSmallBlock(std::size_t size);

/// From now on blocks of the ordinary heap of 128 KiB or more go back to the
/// system when freed. The C library otherwise raises that size each time
/// such a block is freed and keeps what helper threads free for their reuse:
/// tens of megabytes more at the peak of a large run.
void returnLargeFreedBlocks();
