/*
 * Starts helper threads with signals blocked and spreads them over the processors in the affinity
 * mask. A ThreadPlaces is built by the starting thread, and each helper then calls moveThere on
 * itself with its own number.
 */
#include "platform/threads.h"

#include <pthread.h>
#include <sched.h>

#include <csignal>

std::thread startQuietThread(std::function<void()> work) {
  sigset_t all, previous;
  sigfillset(&all);
  // A new thread inherits its creator's mask, so the block is set here first and lifted on both
  // ways out.
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  try {
    std::thread thread(std::move(work));
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return thread;
  } catch (...) {
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    throw;
  }
}

unsigned availableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<unsigned>(count);
  }
  unsigned known = std::thread::hardware_concurrency();
  return known > 0 ? known : 1;
}

ThreadPlaces::ThreadPlaces() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return;
  int own = ::sched_getcpu();
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &set) && cpu != own) processors_.push_back(cpu);
  }
}

void ThreadPlaces::moveThere(unsigned n) const {
  if (processors_.empty()) return;
  cpu_set_t all;
  CPU_ZERO(&all);
  if (::sched_getaffinity(0, sizeof all, &all) != 0) return;
  cpu_set_t one;
  CPU_ZERO(&one);
  // Numbers wrap round: with processors 1, 2 and 3, n = 4 picks processor 2.
  CPU_SET(processors_[n % processors_.size()], &one);
  if (::sched_setaffinity(0, sizeof one, &one) == 0) ::sched_setaffinity(0, sizeof all, &all);
}
