/*
 * Gets blocks of memory in two ways and frees both through one deleter. A large block is mapped
 * from the system and trimmed to an aligned range, while a small one comes from operator new. The
 * deleter stored in each LargeBlock remembers which way was taken, so callers can treat both
 * alike.
 */
#include "platform/large_memory.h"

#include <sys/mman.h>

#include <cstdint>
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
  std::size_t rounded = (size + kLargeBlockUnit - 1) / kLargeBlockUnit * kLargeBlockUnit;
  if (rounded == 0) rounded = kLargeBlockUnit;
  // Map one unit more than asked, then give back what lies outside the aligned part.
  std::size_t mapped = rounded + kLargeBlockUnit;
  // For 3 MiB, rounded is 4 MiB and 6 MiB are mapped. Should the area start 1 MiB past a boundary,
  // 1 MiB goes back at each end.
  void* area = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) throw std::bad_alloc();
  auto start = reinterpret_cast<std::uintptr_t>(area);
  std::uintptr_t aligned = (start + kLargeBlockUnit - 1) / kLargeBlockUnit * kLargeBlockUnit;
  if (aligned > start) ::munmap(area, aligned - start);
  std::uintptr_t end = start + mapped;
  if (end > aligned + rounded) ::munmap(reinterpret_cast<void*>(aligned + rounded), end - (aligned + rounded));
#if defined(MADV_HUGEPAGE)
  ::madvise(reinterpret_cast<void*>(aligned), rounded, MADV_HUGEPAGE);
#endif
  // The deleter keeps the rounded size, because munmap must cover the whole remaining range.
  return LargeBlock(reinterpret_cast<unsigned char*>(aligned), LargeBlockDelete{rounded});
}

LargeBlock allocateSmallBlock(std::size_t size) {
  auto* block = static_cast<unsigned char*>(::operator new(size == 0 ? 1 : size));
  return LargeBlock(block, LargeBlockDelete{size, false});
}
