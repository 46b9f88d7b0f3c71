/*
 * Wraps Linux calls for the process as a whole: its path, the clock, child programs, random keys
 * and a memory figure. runProgram is the centre: it resolves the program to a path, builds argv
 * and an environment whose PATH holds absolute entries, spawns, and then waits through ChildWait.
 * That object blocks the break signals and SIGCHLD in the calling thread, so it has to exist
 * before the child does, and its destructor puts the mask and the handler back. setMemoryProbe and
 * availableMemory share one static function object.
 */
#include "platform/system.h"

#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/break_signal.h"
#include "platform/files.h"
#include "platform/memory_measure.h"

extern char** environ;

std::string executablePath(const char* argv0) {
  char buffer[PATH_MAX + 1];
  // readlink writes no terminating zero, so the string is built from the returned length.
  ssize_t n = ::readlink("/proc/self/exe", buffer, PATH_MAX);
  if (n > 0) return std::string(buffer, static_cast<std::size_t>(n));
  return argv0 ? argv0 : "";
}

std::int64_t currentTime() { return static_cast<std::int64_t>(std::time(nullptr)); }

CalendarDate localDate(std::int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm parts{};
  localtime_r(&t, &parts);
  // tm_mon counts from 0 and tm_year from 1900: December 2026 arrives as 11 and 126 and leaves as
  // 12 and 2026.
  return CalendarDate{parts.tm_mon + 1, parts.tm_mday, parts.tm_year + 1900};
}

namespace {

// How long a program ended by a break may take to tidy up before it is
// killed, in steps of the poll that waits for it.
constexpr int kStopPollMilliseconds = 10;
// 10000 / 10 gives 1000 polls, about ten seconds of grace.
constexpr int kStopGracePolls = 10000 / kStopPollMilliseconds;

std::string systemDefaultPath() {
  // With no buffer, confstr only tells the size it needs, the terminating zero included; that zero
  // is cut off again below.
  std::size_t size = ::confstr(_CS_PATH, nullptr, 0);
  if (size == 0) return "/usr/bin:/bin";
  std::string value(size, '\0');
  ::confstr(_CS_PATH, value.data(), size);
  value.resize(size - 1);
  return value;
}

// The absolute entries of PATH, or of the system's default path.
std::vector<std::string> absoluteSearchEntries() {
  const char* path = std::getenv("PATH");
  std::vector<std::string> entries = absolutePathEntries(path ? path : "");
  // A PATH such as ".:bin" yields no entry either and falls back just as an unset one does.
  if (entries.empty()) entries = absolutePathEntries(systemDefaultPath());
  return entries;
}

std::string joinedEntries(const std::vector<std::string>& entries) {
  std::string joined;
  for (const std::string& entry : entries) {
    if (!joined.empty()) joined.push_back(':');
    joined.append(entry);
  }
  return joined;
}

// The first executable regular file of that name in the directories, or "";
// `error` is EACCES when only files that may not be run were found.
std::string findProgram(const std::string& name, const std::vector<std::string>& directories, int& error) {
  error = ENOENT;
  for (const std::string& directory : directories) {
    std::string candidate = directory;
    if (candidate.back() != '/') candidate.push_back('/');
    candidate.append(name);
    struct stat info;
    if (::stat(candidate.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    // The search goes on, since a later directory may hold one that can be run; EACCES stays if
    // none does.
    error = EACCES;
  }
  return "";
}

// The current environment with PATH replaced.
std::vector<std::string> environmentWithPath(const std::string& path) {
  std::vector<std::string> entries;
  for (char** entry = environ; entry && *entry; ++entry) {
    // Every PATH entry is left out, so the child sees just the one appended at the end.
    if (std::strncmp(*entry, "PATH=", 5) != 0) entries.emplace_back(*entry);
  }
  entries.push_back("PATH=" + path);
  return entries;
}

// The pointers lead into the strings themselves, so `texts` must outlive the result and stay
// unchanged while it is used. The null at the end marks the end of the array for the spawn.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 1);
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Does nothing itself: that a handler ran is what makes sigsuspend return.
extern "C" void onChildEnded(int) {}

// While a child runs: the break signals and SIGCHLD are blocked except inside
// the wait, so that none can slip in between a look at the break and the wait.
class ChildWait {
 public:
  ChildWait() {
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int signal : kBreakSignals) sigaddset(&blocked, signal);
    sigaddset(&blocked, SIGCHLD);
    ::pthread_sigmask(SIG_BLOCK, &blocked, &previousMask_);
    // Taken from the caller's mask with the break signals and SIGCHLD opened, so the wait can be
    // woken even if the caller had them blocked.
    waitMask_ = previousMask_;
    for (int signal : kBreakSignals) sigdelset(&waitMask_, signal);
    sigdelset(&waitMask_, SIGCHLD);
    // SIGCHLD must have a handler to end sigsuspend; by default it is discarded.
    struct sigaction action {};
    action.sa_handler = onChildEnded;
    sigemptyset(&action.sa_mask);
    // SA_NOCLDSTOP keeps a child that is merely stopped from waking the wait.
    action.sa_flags = SA_RESTART | SA_NOCLDSTOP;
    ::sigaction(SIGCHLD, &action, &previousAction_);
  }
  // The old action returns before the mask does, so a SIGCHLD still pending meets the caller's
  // action and not onChildEnded.
  ~ChildWait() {
    ::sigaction(SIGCHLD, &previousAction_, nullptr);
    ::pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
  }
  ChildWait(const ChildWait&) = delete;
  ChildWait& operator=(const ChildWait&) = delete;

  /// The signal mask the child starts with: the one before the wait.
  const sigset_t& childMask() const { return previousMask_; }

  /// Waits for the child to end; a break ends it first. False with errno set
  /// when the wait fails.
  bool waitFor(pid_t pid, int& status) {
    bool stopping = false;
    int graceLeft = kStopGracePolls;
    for (;;) {
      // WNOHANG lets each turn look at the child first and then at the break; sleeping is left to
      // sigsuspend or, once stopping, to the timed pause.
      pid_t ended = ::waitpid(pid, &status, WNOHANG);
      if (ended == pid) return true;
      if (ended < 0 && errno != EINTR) return false;
      if (!stopping && breakPending()) {
        ::kill(pid, SIGTERM);
        stopping = true;
      }
      if (!stopping) {
        ::sigsuspend(&waitMask_);
        continue;
      }
      // The count goes from 1000 to 0 with a pause at each step, then SIGKILL is sent once, as the
      // count turns negative. The loop still runs on until waitpid has collected the child.
      if (graceLeft-- == 0) ::kill(pid, SIGKILL);
      struct timespec pause {
        0, kStopPollMilliseconds * 1000L * 1000L
      };
      ::nanosleep(&pause, nullptr);
    }
  }

 private:
  sigset_t previousMask_;
  sigset_t waitMask_;
  struct sigaction previousAction_ {};
};

}  // namespace

std::vector<std::string> absolutePathEntries(std::string_view pathValue) {
  std::vector<std::string> entries;
  while (true) {
    std::size_t colon = pathValue.find(':');
    // Without a colon, substr takes the whole rest. "/usr/bin::bin:/bin" gives "/usr/bin" and
    // "/bin".
    std::string_view entry = pathValue.substr(0, colon);
    if (!entry.empty() && entry[0] == '/') entries.emplace_back(entry);
    if (colon == std::string_view::npos) break;
    pathValue.remove_prefix(colon + 1);
  }
  return entries;
}

std::string ownLibexecDirectory() {
  // With a null argv0 an unknown path comes back empty, has no slash and gives "". A program at
  // /opt/bin/quiplets gives /opt/bin/../libexec/quiplets.
  std::string program = executablePath(nullptr);
  std::size_t slash = program.rfind('/');
  if (slash == std::string::npos) return "";
  return program.substr(0, slash + 1) + "../libexec/quiplets";
}

std::vector<std::string> programSearchPath() {
  std::vector<std::string> directories;
  std::string libexec = ownLibexecDirectory();
  if (!libexec.empty()) directories.push_back(libexec);
  std::vector<std::string> entries = absoluteSearchEntries();
  directories.insert(directories.end(), entries.begin(), entries.end());
  return directories;
}

ProgramResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& workingDirectory) {
  std::string path = toSystemPath(program);
  if (path.empty()) return ProgramResult{false, 0, ENOENT};
  if (path.find('/') == std::string::npos) {
    int error = 0;
    path = findProgram(path, programSearchPath(), error);
    if (path.empty()) return ProgramResult{false, 0, error};
  } else if (!workingDirectory.empty()) {
    // The child changes directory before it executes the file, so a relative path has to be made
    // absolute while the current directory is still the caller's.
    path = absolutePath(path);
  }
  // argv wants writable char pointers, hence a copy of the const arguments.
  std::vector<std::string> argumentTexts = arguments;
  std::vector<char*> argv = pointersTo(argumentTexts);
  std::vector<std::string> environmentTexts = environmentWithPath(joinedEntries(absoluteSearchEntries()));
  std::vector<char*> envp = pointersTo(environmentTexts);

  // Blocked before the spawn, the SIGCHLD of a child that ends at once stays pending. The child is
  // given the earlier mask through the attributes, or it would inherit the blocked signals.
  ChildWait wait;
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (!workingDirectory.empty()) ::posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
  posix_spawnattr_t attributes;
  ::posix_spawnattr_init(&attributes);
  ::posix_spawnattr_setsigmask(&attributes, &wait.childMask());
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  pid_t pid = 0;
  // posix_spawn returns its error number instead of setting errno.
  int error = ::posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), envp.data());
  ::posix_spawnattr_destroy(&attributes);
  ::posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return ProgramResult{false, 0, error};
  int status = 0;
  if (!wait.waitFor(pid, status)) return ProgramResult{false, 0, errno};
  if (WIFEXITED(status)) return ProgramResult{true, WEXITSTATUS(status), 0};
  // A child ended by SIGKILL (9) gives 137.
  if (WIFSIGNALED(status)) return ProgramResult{true, 128 + WTERMSIG(status), 0};
  return ProgramResult{true, 1, 0};
}

void ignoreBrokenPipes() {
  struct sigaction action {};
  // An ignored signal stays ignored across exec, so programs started after this call begin with
  // SIGPIPE ignored too.
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  sigaction(SIGPIPE, &action, nullptr);
}

std::array<std::uint64_t, 2> randomKey() {
  std::array<std::uint64_t, 2> key{};
  unsigned char* bytes = reinterpret_cast<unsigned char*>(key.data());
  std::size_t got = 0;
  while (got < sizeof key) {
    // A call may be interrupted or give fewer bytes than asked for, so the loop carries on from
    // what it has.
    ssize_t n = ::getrandom(bytes + got, sizeof key - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got < sizeof key) {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // XOR keeps the random bytes that did arrive and mixes the clock, process number and a stack
    // address over them.
    key[0] ^= static_cast<std::uint64_t>(now.tv_nsec) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(now.tv_sec);
    key[1] ^= static_cast<std::uint64_t>(::getpid()) * 0xBF58476D1CE4E5B9ull ^ reinterpret_cast<std::uintptr_t>(&now);
  }
  return key;
}

namespace {
// Held in a function so that it is constructed at its first use, whatever the order of static
// initialisation.
std::function<std::uint64_t()>& memoryProbe() {
  static std::function<std::uint64_t()> probe;
  return probe;
}

}  // namespace

std::uint64_t availableMemory() {
  if (memoryProbe()) return memoryProbe()();
  return systemMemoryRoom();
}

void setMemoryProbe(std::function<std::uint64_t()> probe) { memoryProbe() = std::move(probe); }
