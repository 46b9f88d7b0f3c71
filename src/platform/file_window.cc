#include "platform/file_window.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <atomic>
#include <mutex>

namespace {

// The windows held, for the bus-error handler: lock-free, since the handler
// reads them in the middle of any thread's work. A slot is taken by setting
// its start to 1, then its size, then its real start.
struct WindowSlot {
  std::atomic<std::uintptr_t> start{0};  // 0: free
  std::atomic<std::size_t> size{0};
  std::atomic<int> cut{0};
};
constexpr int kSlots = 64;
WindowSlot slots[kSlots];
struct sigaction previousBusAction;

// Puts zero pages over the vanished part of the window the fault lies in.
void onBusError(int signal, siginfo_t* info, void* context) {
  auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
  for (WindowSlot& slot : slots) {
    std::uintptr_t start = slot.start.load(std::memory_order_acquire);
    if (start <= 1 || at < start || at >= start + slot.size.load(std::memory_order_relaxed)) continue;
    std::uintptr_t page = at & ~std::uintptr_t{FileWindow::kUnit - 1};
    std::size_t rest = start + slot.size.load(std::memory_order_relaxed) - page;
    void* zeros =
        ::mmap(reinterpret_cast<void*>(page), rest, PROT_READ, MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (zeros != MAP_FAILED) {
      slot.cut.store(1, std::memory_order_relaxed);
      return;
    }
    break;
  }
  // Not ours: as the signal would have ended the program without the handler.
  ::sigaction(SIGBUS, &previousBusAction, nullptr);
  (void)signal;
  (void)context;
}

void installBusHandler() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    struct sigaction action {};
    action.sa_sigaction = onBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &previousBusAction);
  });
}

int takeSlot() {
  for (int i = 0; i < kSlots; ++i) {
    std::uintptr_t free = 0;
    if (slots[i].start.compare_exchange_strong(free, 1, std::memory_order_acq_rel)) return i;
  }
  return -1;
}

}  // namespace

std::size_t FileWindow::map(int fd, std::uint64_t offset, std::size_t length) {
  release();
  struct stat info;
  if (fd < 0 || offset % kUnit != 0 || ::fstat(fd, &info) != 0 || info.st_size < 0) return 0;
  auto fileSize = static_cast<std::uint64_t>(info.st_size);
  if (offset >= fileSize) return 0;
  if (length > fileSize - offset) length = static_cast<std::size_t>(fileSize - offset);
  if (length == 0) return 0;
  installBusHandler();
  int slot = takeSlot();
  if (slot < 0) return 0;
  void* area = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, static_cast<off_t>(offset));
  if (area == MAP_FAILED) {
    slots[slot].start.store(0, std::memory_order_release);
    return 0;
  }
  slots[slot].cut.store(0, std::memory_order_relaxed);
  slots[slot].size.store(length, std::memory_order_relaxed);
  slots[slot].start.store(reinterpret_cast<std::uintptr_t>(area), std::memory_order_release);
  bytes_ = static_cast<unsigned char*>(area);
  size_ = length;
  slot_ = slot;
  return length;
}

bool FileWindow::cut() const { return slot_ >= 0 && slots[slot_].cut.load(std::memory_order_relaxed) != 0; }

void FileWindow::release() {
  if (!bytes_) return;
  slots[slot_].start.store(1, std::memory_order_release);  // still taken, no longer a window
  ::munmap(bytes_, size_);
  slots[slot_].start.store(0, std::memory_order_release);
  bytes_ = nullptr;
  size_ = 0;
  slot_ = -1;
}
