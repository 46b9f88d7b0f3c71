/*
 * Drives a tmux server for tests by running the tmux client once per operation. The constructor
 * writes a configuration and starts a detached session named "run"; sending keys, reading the
 * screen and killing the server then go through tmux(), which forks, executes the client and
 * returns its output from a file. The wait functions poll such snapshots until a condition holds
 * or the limit passes. The separate client processes reach the same server through directory_ and
 * socketName_, so both are set before the first call.
 */
#include "support/tmux.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "support/fixtures.h"
#include "support/run_program.h"

namespace {
// How long a wait looks before giving up: far beyond what any run here needs.
constexpr auto kPatience = std::chrono::seconds(30);
constexpr auto kPollInterval = std::chrono::milliseconds(20);

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}
}  // namespace

std::string TmuxSession::program() {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    // An empty PATH entry means the current directory: ":/bin" tries ./tmux first.
    std::string candidate = (dir.empty() ? "." : dir) + "/tmux";
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

TmuxSession::TmuxSession(const std::string& directory, const std::string& command, int columns, int rows)
    : directory_(directory) {
  static int sessions = 0;
  // The pid separates concurrent test processes, the counter sessions within one: the second
  // session of process 4120 gets quiplets-4120-2.
  socketName_ = "quiplets-" + std::to_string(::getpid()) + "-" + std::to_string(++sessions);
  // No user configuration, no status line: the pane is the whole window.
  writeFile(directory_ + "/tmux.conf", "set -g status off\nset -g default-shell /bin/sh\n");
  // Stays -1 when the fork fails, so started_ is then false.
  int status = -1;
  tmux({"-f", directory_ + "/tmux.conf", "new-session", "-d", "-s", "run", "-x", std::to_string(columns), "-y",
        std::to_string(rows), "-c", directory_, command},
       &status);
  started_ = status == 0;
}

TmuxSession::~TmuxSession() { kill(); }

void TmuxSession::kill() {
  // Lets the destructor run after an explicit kill() without a second kill-server.
  if (!started_) return;
  tmux({"kill-server"});
  started_ = false;
}

// The server tmux starts keeps the client's standard streams open, so its
// output goes to a file rather than a pipe that would never reach its end.
std::string TmuxSession::tmux(const std::vector<std::string>& args, int* status) {
  std::vector<std::string> argv = {program(), "-u", "-L", socketName_};
  argv.insert(argv.end(), args.begin(), args.end());
  // One file per directory, truncated by each call, so calls must not overlap.
  std::string outPath = directory_ + "/tmux-output.txt";
  pid_t pid = ::fork();
  if (pid < 0) return "";
  if (pid == 0) {
    int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int null = ::open("/dev/null", O_RDWR);
    if (out < 0 || null < 0) ::_exit(126);
    ::dup2(null, 0);
    ::dup2(out, 1);
    ::dup2(null, 2);
    // The socket lives in the scratch directory, not in the user's tmux directory.
    ::setenv("TMUX_TMPDIR", directory_.c_str(), 1);
    ::unsetenv("TMUX");
    ::setenv("LANG", "C.UTF-8", 1);
    // The tester's colour wish and own configuration stay out of the runs.
    ::unsetenv("NO_COLOR");
    ::setenv("XDG_CONFIG_HOME", (buildDirectory() + "/test-no-config").c_str(), 1);
    if (::chdir(directory_.c_str()) != 0) ::_exit(126);
    std::vector<char*> pointers;
    // The pointers borrow from argv, which must stay unchanged until execv.
    for (std::string& a : argv) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    ::execv(pointers[0], pointers.data());
    ::_exit(127);
  }
  int waitStatus = 0;
  // A signal can interrupt the wait; without the retry the output could be read before the client
  // has finished writing.
  while (::waitpid(pid, &waitStatus, 0) < 0 && errno == EINTR) {
  }
  if (status) *status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
  return readFile(outPath);
}

void TmuxSession::sendKeys(const std::vector<std::string>& keys) {
  std::vector<std::string> args = {"send-keys", "-t", "run"};
  args.insert(args.end(), keys.begin(), keys.end());
  tmux(args);
}

bool TmuxSession::waitForText(const std::string& text) {
  return waitFor([&] {
    // Matches within a single row, so text wrapped onto the next row is not found.
    for (const std::string& row : rows()) {
      if (row.find(text) != std::string::npos) return true;
    }
    return false;
  });
}

bool TmuxSession::waitForTitle(const std::string& title) {
  return waitFor([&] { return tmux({"display-message", "-p", "-t", "run", "#{pane_title}"}) == title + "\n"; });
}

bool TmuxSession::waitFor(const std::function<bool()>& condition) {
  auto until = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < until) {
    if (condition()) return true;
    std::this_thread::sleep_for(kPollInterval);
  }
  // One last check catches a condition that came true during the final sleep.
  return condition();
}

bool TmuxSession::fileHolds(const std::string& path, const std::string& text) {
  // Empty `text` is found in any contents, so waitForFile's default waits only for existence.
  return pathExists(path) && readFile(path).find(text) != std::string::npos;
}

bool TmuxSession::waitForFile(const std::string& path, const std::string& text) {
  return waitFor([&] { return fileHolds(path, text); });
}

std::vector<std::string> TmuxSession::capture(bool colours) {
  std::vector<std::string> args = {"capture-pane", "-p", "-t", "run"};
  if (colours) args.push_back("-e");
  return splitLines(tmux(args));
}

std::vector<std::string> TmuxSession::rows() { return capture(false); }
std::vector<std::string> TmuxSession::rowsWithColours() { return capture(true); }

std::pair<int, int> TmuxSession::cursor() {
  std::istringstream in(tmux({"display-message", "-p", "-t", "run", "#{cursor_x} #{cursor_y}"}));
  int x = -1, y = -1;
  in >> x >> y;
  // tmux counts from 0, so "0 24" becomes {1, 25}; empty output leaves -1 and gives {0, 0}.
  return {x + 1, y + 1};
}

// A non-empty `setup` must end with a newline, or stty joins its last line. The echo directly
// follows `programLine` because $? holds only the latest status. done.txt and the title come last,
// so a test that waits for either finds the other files written.
std::string scriptNotingModes(const std::string& setup, const std::string& programLine) {
  return setup + "stty -g > modes-before.txt\n" + programLine +
         "\n"
         "echo $? > status.txt\n"
         "stty -g > modes-after.txt\n"
         ": > done.txt\n"
         "printf '\\033]2;finished\\033\\\\'\n"
         "exec sleep 100000\n";
}
