#include "e2e/fault_run.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace {

std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A NUL-terminated string of the traced program's memory.
std::string readTraceeString(pid_t pid, std::uint64_t address) {
  std::string text;
  int fd = ::open(("/proc/" + std::to_string(pid) + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char byte = 0;
  while (text.size() < 4096 && ::pread(fd, &byte, 1, static_cast<off_t>(address + text.size())) == 1 && byte) {
    text.push_back(byte);
  }
  ::close(fd);
  return text;
}

bool isOpenCall(std::uint64_t number, const std::uint64_t* args, std::uint64_t& pathArgument) {
  if (number == SYS_openat) {
    pathArgument = args[1];
    return true;
  }
#ifdef SYS_open
  if (number == SYS_open) {
    pathArgument = args[0];
    return true;
  }
#endif
  return false;
}

// A call that gives a file a new name (a link, a rename), and the argument of that name.
bool isPlacingCall(std::uint64_t number, const std::uint64_t* args, std::uint64_t& pathArgument) {
  if (number == SYS_linkat || number == SYS_renameat || number == SYS_renameat2) {
    pathArgument = args[3];
    return true;
  }
#ifdef SYS_rename
  if (number == SYS_rename || number == SYS_link) {
    pathArgument = args[1];
    return true;
  }
#endif
  return false;
}

// The path of an open call, as the system will take it in the child's directory.
std::string pathInDirectory(const std::string& path, const std::string& directory) {
  return path.empty() || path[0] == '/' ? path : directory + "/" + path;
}

// Follows the child's system calls until the break point, sends SIGINT there
// (or deletes the file about to be opened) and lets the child go on
// untraced. True when the point was reached.
bool traceToBreakPoint(pid_t pid, const BreakPoint& point, const std::string& directory) {
  int status = 0;
  if (::waitpid(pid, &status, 0) < 0 || !WIFSTOPPED(status)) return false;
  ::ptrace(PTRACE_SETOPTIONS, pid, nullptr,
           reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL));
  bool openMatched = false;
  int deliver = 0;
  for (;;) {
    if (::ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(deliver))) != 0) return false;
    deliver = 0;
    if (::waitpid(pid, &status, 0) < 0 || !WIFSTOPPED(status)) return false;
    int signal = WSTOPSIG(status);
    if (signal != (SIGTRAP | 0x80)) {
      // An exec event or a signal of the child's own: pass the signal on.
      bool event = (status >> 16) != 0;
      if (!event && signal != SIGTRAP && signal != SIGSTOP) deliver = signal;
      continue;
    }
    __ptrace_syscall_info info{};
    if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid, reinterpret_cast<void*>(sizeof info), &info) <= 0) continue;
    if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
      std::uint64_t pathArgument = 0;
      if (point.kind == BreakPoint::Kind::PlacingFile) {
        if (isPlacingCall(info.entry.nr, info.entry.args, pathArgument)) {
          openMatched = readTraceeString(pid, pathArgument).find(point.text) != std::string::npos;
        }
      } else if (point.kind != BreakPoint::Kind::ReadingKey &&
                 isOpenCall(info.entry.nr, info.entry.args, pathArgument)) {
        std::string path = readTraceeString(pid, pathArgument);
        openMatched = path.find(point.text) != std::string::npos;
        if (openMatched && point.kind == BreakPoint::Kind::RemovingFile) {
          ::unlink(pathInDirectory(path, directory).c_str());
          ::ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
          return true;
        }
      }
      bool keyRead = point.kind == BreakPoint::Kind::ReadingKey && info.entry.nr == SYS_read && info.entry.args[0] == 0;
      if (keyRead) break;
    } else if (info.op == PTRACE_SYSCALL_INFO_EXIT && openMatched) {
      if (!info.exit.is_error) break;
      openMatched = false;
    }
  }
  // Stopped in the call: the signal waits until the child runs on untraced.
  ::kill(pid, point.signal);
  ::ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
  return true;
}

}  // namespace

InterruptedRun runWithBreak(const std::vector<std::string>& argv, const std::string& directory,
                            const BreakPoint& point) {
  std::string outPath = std::filesystem::temp_directory_path() / ("quiplets-out-" + std::to_string(::getpid()));
  std::string errPath = outPath + ".err";
  int input[2];
  if (::pipe(input) != 0) throw std::runtime_error("pipe failed");
  // A run that never reaches its point stays traced to its end, where the
  // leak checker of a sanitized build cannot work under a tracer.
  std::vector<std::string> env = testEnvironment({"LSAN_OPTIONS=detect_leaks=0"});

  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0) ::_exit(126);
    ::dup2(input[0], 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::close(input[1]);
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    // Without tracing the stop below would never be seen: give up instead.
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(125);
    ::raise(SIGSTOP);
    execProgram(argv, env);
  }
  ::close(input[0]);
  // Only a break at a key read needs the read to wait; otherwise standard
  // input ends at once, so a key read the test did not expect cannot hang it.
  if (point.kind != BreakPoint::Kind::ReadingKey) {
    ::close(input[1]);
    input[1] = -1;
  }

  InterruptedRun result;
  result.interrupted = traceToBreakPoint(pid, point, directory);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (input[1] >= 0) ::close(input[1]);
  result.run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.run.out = readWhole(outPath);
  result.run.err = readWhole(errPath);
  ::unlink(outPath.c_str());
  ::unlink(errPath.c_str());
  return result;
}

namespace {
// Polls `done` every 10 ms for at most a minute.
template <typename Done>
bool waitUntil(Done&& done) {
  for (int i = 0; i < 6000; ++i) {
    if (done()) return true;
    struct timespec pause {
      0, 10 * 1000 * 1000
    };
    ::nanosleep(&pause, nullptr);
  }
  return done();
}

int started = 0;  // names the output files of each started run
}  // namespace

StartedRun::StartedRun(const std::vector<std::string>& argv, const std::string& directory,
                       const std::vector<std::string>& extraEnv, bool ownGroup)
    : ownGroup_(ownGroup) {
  std::string base = std::filesystem::temp_directory_path() /
                     ("quiplets-started-" + std::to_string(::getpid()) + "-" + std::to_string(++started));
  outPath_ = base + ".out";
  errPath_ = base + ".err";
  std::vector<std::string> env = testEnvironment(extraEnv);
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    if (ownGroup) ::setpgid(0, 0);
    int in = ::open("/dev/null", O_RDONLY);
    int out = ::open(outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = ::open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    execProgram(argv, env);
  }
  if (ownGroup) ::setpgid(pid_, pid_);  // the child does it too: whichever comes first
}

StartedRun::~StartedRun() {
  if (pid_ > 0) {
    ::kill(ownGroup_ ? -pid_ : pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  ::unlink(outPath_.c_str());
  ::unlink(errPath_.c_str());
}

bool StartedRun::waitForFile(const std::string& path) const {
  return waitUntil([&] { return ::access(path.c_str(), F_OK) == 0; });
}

bool StartedRun::waitForOutput(const std::string& text) const {
  return waitUntil([&] { return readWhole(outPath_).find(text) != std::string::npos; });
}

void StartedRun::signal(int signal, bool toGroup) const { ::kill(toGroup ? -pid_ : pid_, signal); }

ProgramRun StartedRun::finish() {
  ProgramRun run;
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = readWhole(outPath_);
  run.err = readWhole(errPath_);
  return run;
}

SmallDisk::SmallDisk(const std::string& directory, std::size_t kilobytes, std::size_t files) : directory_(directory) {
  std::filesystem::create_directories(directory);
  std::string options = "size=" + std::to_string(kilobytes) + "k";
  if (files > 0) options += ",nr_inodes=" + std::to_string(files);
  mounted_ = ::mount("tmpfs", directory.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

SmallDisk::~SmallDisk() {
  if (!mounted_) return;
  // Lazily, so that a file a failed test left open does not keep it mounted.
  ::umount2(directory_.c_str(), MNT_DETACH);
}

void SmallDisk::fill(std::size_t leaving) {
  int fd = ::open((directory_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return;
  char block[4096];
  std::memset(block, 'f', sizeof block);
  while (::write(fd, block, sizeof block) > 0) {
  }
  // The last partial block too.
  while (::write(fd, block, 1) > 0) {
  }
  off_t size = ::lseek(fd, 0, SEEK_END);
  if (leaving > 0 && size > static_cast<off_t>(leaving)) {
    if (::ftruncate(fd, size - static_cast<off_t>(leaving)) != 0) {
      // The disk stays full.
    }
  }
  ::close(fd);
}

ReadOnlyDirectory::ReadOnlyDirectory(const std::string& directory) : directory_(directory) {
  std::filesystem::create_directories(directory);
  mounted_ = ::mount("tmpfs", directory.c_str(), "tmpfs", 0, "size=4m") == 0;
  usable_ = mounted_ || ::geteuid() != 0;
}

void ReadOnlyDirectory::seal() {
  if (mounted_) {
    usable_ = ::mount("tmpfs", directory_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=4m") == 0;
  } else {
    ::chmod(directory_.c_str(), 0555);
  }
}

ReadOnlyDirectory::~ReadOnlyDirectory() {
  if (mounted_) {
    ::umount2(directory_.c_str(), MNT_DETACH);
  } else {
    ::chmod(directory_.c_str(), 0755);
  }
}
