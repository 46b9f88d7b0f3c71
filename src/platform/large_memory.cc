/*
 * Hands out blocks from two sources, mmap and the ordinary heap, behind one owning pointer type
 * whose deleter carries the size and the source, so that each block goes back the way it came.
 */
#include "platform/large_memory.h"

#include <sys/mman.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <new>

void LargeBlockDelete::operator()(unsigned char* block) const {
  if (!block) return;
  if (mapped) {
    ::munmap(block, size);
  } else {
    ::operator delete(block);
  }
}

LargeBlock allocateLargeBlock(std::size_t size) {
  // 3 MiB becomes 4 MiB. Zero stays zero here, and mmap refuses a zero length, so the next line
  // raises it to one unit.
  std::size_t rounded = (size + kLargeBlockUnit - 1) / kLargeBlockUnit * kLargeBlockUnit;
  if (rounded == 0) rounded = kLargeBlockUnit;
  void* area = ::mmap(nullptr, rounded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) throw std::bad_alloc();
#if defined(MADV_NOHUGEPAGE)
  // Also where the system gives huge pages unasked.
  ::madvise(area, rounded, MADV_NOHUGEPAGE);
#endif
  // The deleter gets the rounded size, so munmap covers the whole mapping.
  return LargeBlock(static_cast<unsigned char*>(area), LargeBlockDelete{rounded});
}

LargeBlock allocateSmallBlock(std::size_t size) {
  auto* block = static_cast<unsigned char*>(::operator new(size == 0 ? 1 : size));
  return LargeBlock(block, LargeBlockDelete{size, false});
}

void returnLargeFreedBlocks() {
#if defined(__GLIBC__)
  constexpr int kLargeFreedBlock = 128 << 10;
  ::mallopt(M_MMAP_THRESHOLD, kLargeFreedBlock);
  ::mallopt(M_TRIM_THRESHOLD, kLargeFreedBlock);
#endif
}
