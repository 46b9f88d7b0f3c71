#include "platform/system.h"

#include <pthread.h>
#include <sched.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/files.h"

extern char** environ;

std::string executablePath(const char* argv0) {
  char buffer[PATH_MAX + 1];
  ssize_t n = ::readlink("/proc/self/exe", buffer, PATH_MAX);
  if (n > 0) return std::string(buffer, static_cast<std::size_t>(n));
  return argv0 ? argv0 : "";
}

std::int64_t currentTime() { return static_cast<std::int64_t>(std::time(nullptr)); }

CalendarDate localDate(std::int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm parts{};
  localtime_r(&t, &parts);
  return CalendarDate{parts.tm_mon + 1, parts.tm_mday, parts.tm_year + 1900};
}

ProgramResult runProgram(const std::string& program, const std::vector<std::string>& arguments) {
  std::string path = toSystemPath(program);
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  bool bare = path.find('/') == std::string::npos;
  int error = bare ? ::posix_spawnp(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ)
                   : ::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ);
  if (error != 0) return ProgramResult{false, 0, error};
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return ProgramResult{false, 0, errno};
  }
  if (WIFEXITED(status)) return ProgramResult{true, WEXITSTATUS(status), 0};
  if (WIFSIGNALED(status)) return ProgramResult{true, 128 + WTERMSIG(status), 0};
  return ProgramResult{true, 1, 0};
}

void ignoreBrokenPipes() {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  sigaction(SIGPIPE, &action, nullptr);
}

std::thread startQuietThread(std::function<void()> work) {
  sigset_t all, previous;
  sigfillset(&all);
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

std::array<std::uint64_t, 2> randomKey() {
  std::array<std::uint64_t, 2> key{};
  unsigned char* bytes = reinterpret_cast<unsigned char*>(key.data());
  std::size_t got = 0;
  while (got < sizeof key) {
    ssize_t n = ::getrandom(bytes + got, sizeof key - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got < sizeof key) {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    key[0] ^= static_cast<std::uint64_t>(now.tv_nsec) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(now.tv_sec);
    key[1] ^= static_cast<std::uint64_t>(::getpid()) * 0xBF58476D1CE4E5B9ull ^ reinterpret_cast<std::uintptr_t>(&now);
  }
  return key;
}

namespace {
std::function<std::uint64_t()>& memoryProbe() {
  static std::function<std::uint64_t()> probe;
  return probe;
}

std::uint64_t systemAvailableMemory() {
  std::uint64_t available = UINT64_MAX;
  if (std::FILE* meminfo = std::fopen("/proc/meminfo", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, meminfo)) {
      unsigned long long kib = 0;
      if (std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1) {
        available = static_cast<std::uint64_t>(kib) * 1024u;
        break;
      }
    }
    std::fclose(meminfo);
  }
  struct rlimit limit;
  if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    // Without a cheap measure of what is mapped, the limit itself bounds the answer.
    if (static_cast<std::uint64_t>(limit.rlim_cur) < available) available = limit.rlim_cur;
  }
  return available;
}
}  // namespace

std::uint64_t availableMemory() {
  if (memoryProbe()) return memoryProbe()();
  return systemAvailableMemory();
}

void setMemoryProbe(std::function<std::uint64_t()> probe) { memoryProbe() = std::move(probe); }
