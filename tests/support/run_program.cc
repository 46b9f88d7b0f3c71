/*
 * Runs programs as child processes in a controlled environment and collects their exit status and
 * both output streams. runCommand is the core: it forks, the child redirects its streams and goes
 * on to execProgram, and the parent feeds the input and drains the outputs in one poll loop before
 * it waits for the exit. runQuipletsIn starts the built program where it lies. runQuipletsCopy
 * starts a copy in a directory the test chooses, so that the files beside the program are the
 * test's own.
 */
#include "support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

extern char** environ;

std::string quipletsBinary() { return std::string(QUIPLETS_BINARY_DIR) + "/quiplets"; }
std::string buildDirectory() { return QUIPLETS_BINARY_DIR; }
std::string sourceDirectory() { return QUIPLETS_SOURCE_DIR; }

std::string programOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string entries = path ? path : "/usr/bin:/bin";
  std::size_t from = 0;
  // For "/usr/bin:/bin", 13 characters long, the position goes 0, 9, 14, and the last value ends
  // the loop. The missing colon behind the final entry is treated as standing at the end.
  while (from <= entries.size()) {
    std::size_t colon = entries.find(':', from);
    if (colon == std::string::npos) colon = entries.size();
    std::string directory = entries.substr(from, colon - from);
    from = colon + 1;
    // Empty and relative entries depend on the current directory, and runCommand changes that
    // before it starts the program, so a path built from them could point elsewhere.
    if (directory.empty() || directory[0] != '/') continue;
    std::string candidate = directory + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

std::vector<std::string> testEnvironment(const std::vector<std::string>& extraEnv) {
  std::vector<std::string> env;
  // The build directory comes first, so the bare name quiplets finds the program just built.
  std::string path = std::string("PATH=") + QUIPLETS_BINARY_DIR;
  const char* oldPath = std::getenv("PATH");
  path += ":";
  path += oldPath ? oldPath : "/usr/bin:/bin";
  // An extra entry replaces the inherited one of the same name.
  auto overridden = [&](const char* entry) {
    for (const std::string& e : extraEnv) {
      std::size_t eq = e.find('=');
      // The comparison includes the equals sign, so an extra HOME= does not displace a variable
      // whose name merely begins with HOME.
      if (eq != std::string::npos && std::strncmp(entry, e.c_str(), eq + 1) == 0) return true;
    }
    // The inherited PATH is dropped in any case, because one with the build directory in front, or
    // the caller's own, is added below.
    return std::strncmp(entry, "PATH=", 5) == 0;
  };
  // The tester's colour wish and own configuration stay out of the runs.
  auto leftOut = [](const char* entry) {
    return std::strncmp(entry, "NO_COLOR=", 9) == 0 || std::strncmp(entry, "XDG_CONFIG_HOME=", 16) == 0;
  };
  for (char** e = environ; *e; ++e) {
    if (!overridden(*e) && !leftOut(*e)) env.emplace_back(*e);
  }
  bool configGiven = false;
  for (const std::string& e : extraEnv) configGiven = configGiven || e.rfind("XDG_CONFIG_HOME=", 0) == 0;
  // Naming a directory here keeps the program from falling back to the tester's own .config under
  // HOME.
  if (!configGiven) env.push_back("XDG_CONFIG_HOME=" + buildDirectory() + "/test-no-config");
  bool pathGiven = false;
  for (const std::string& e : extraEnv) pathGiven = pathGiven || e.rfind("PATH=", 0) == 0;
  if (!pathGiven) env.push_back(path);
  for (const std::string& e : extraEnv) env.push_back(e);
  return env;
}

// Does not return: the process is either replaced or ends with 127, as in a shell, by _exit, which
// skips the test program's exit handlers. The first argument must be a path, since execve does not
// search PATH. The pointer lists refer to the caller's strings and end with a null pointer.
void execProgram(const std::vector<std::string>& argv, std::vector<std::string>& env) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  ::execve(args[0], args.data(), envp.data());
  ::_exit(127);
}

ProgramRun runCommand(const std::vector<std::string>& argv, const std::string& directory, const std::string& input,
                      const std::vector<std::string>& extraEnv) {
  int inPipe[2], outPipe[2], errPipe[2];
  if (::pipe(inPipe) || ::pipe(outPipe) || ::pipe(errPipe)) throw std::runtime_error("pipe failed");
  std::vector<std::string> env = testEnvironment(extraEnv);

  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::dup2(inPipe[0], 0);
    ::dup2(outPipe[1], 1);
    ::dup2(errPipe[1], 2);
    ::close(inPipe[1]);
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    // Status 126 tells a working directory that cannot be entered from a program that cannot be
    // started.
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    execProgram(argv, env);
  }
  ::close(inPipe[0]);
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  ::signal(SIGPIPE, SIG_IGN);

  ProgramRun run;
  std::size_t written = 0;
  int inFd = inPipe[1];
  // Closing at once lets a child that reads standard input see its end instead of waiting.
  if (input.empty()) {
    ::close(inFd);
    inFd = -1;
  }
  // Each stays true until a read returns nothing more. A pipe reports its end only when all write
  // ends are closed, which is why the parent has given up its own copies before this.
  bool outOpen = true, errOpen = true;
  // Both outputs are drained together, because a child that fills one pipe while the parent waits
  // on the other would block for good.
  while (outOpen || errOpen) {
    struct pollfd fds[3];
    int n = 0;
    // The list is rebuilt each round without the closed streams, and -1 marks a stream that is not
    // in it.
    int outIndex = -1, errIndex = -1, inIndex = -1;
    if (outOpen) {
      fds[n] = {outPipe[0], POLLIN, 0};
      outIndex = n++;
    }
    if (errOpen) {
      fds[n] = {errPipe[0], POLLIN, 0};
      errIndex = n++;
    }
    if (inFd >= 0) {
      fds[n] = {inFd, POLLOUT, 0};
      inIndex = n++;
    }
    if (::poll(fds, static_cast<nfds_t>(n), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    char buffer[65536];
    // Any event leads to a read, not just POLLIN: a hang-up may come alone, and only the read that
    // returns 0 then closes the stream.
    if (outIndex >= 0 && fds[outIndex].revents) {
      ssize_t got = ::read(outPipe[0], buffer, sizeof buffer);
      if (got > 0)
        run.out.append(buffer, static_cast<std::size_t>(got));
      else
        outOpen = false;
    }
    if (errIndex >= 0 && fds[errIndex].revents) {
      ssize_t got = ::read(errPipe[0], buffer, sizeof buffer);
      if (got > 0)
        run.err.append(buffer, static_cast<std::size_t>(got));
      else
        errOpen = false;
    }
    if (inIndex >= 0 && fds[inIndex].revents) {
      // As SIGPIPE is ignored, a child that no longer reads makes this return -1 instead of
      // killing the test program. A partial write goes on from written in the next round.
      ssize_t put = ::write(inFd, input.data() + written, input.size() - written);
      if (put > 0) written += static_cast<std::size_t>(put);
      if (put < 0 || written == input.size()) {
        ::close(inFd);
        inFd = -1;
      }
    }
  }
  // Input can be left over when the child closes both outputs early. This end must be closed
  // before the wait, or a child still reading could wait forever.
  if (inFd >= 0) ::close(inFd);
  ::close(outPipe[0]);
  ::close(errPipe[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A death by signal is reported as a shell does it: signal 9 gives 128 + 9 = 137.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

ProgramRun runQuipletsIn(const std::string& directory, const std::vector<std::string>& args, const std::string& input) {
  std::vector<std::string> argv = {quipletsBinary()};
  argv.insert(argv.end(), args.begin(), args.end());
  return runCommand(argv, directory, input);
}

#include <filesystem>

std::string installProgramCopy(const std::string& directory) {
  std::string target = directory + "/quiplets";
  std::filesystem::copy_file(quipletsBinary(), target, std::filesystem::copy_options::overwrite_existing);
  // Sets the mode to 0711 whatever the built file had, so the copy can be run and later
  // overwritten by its owner.
  std::filesystem::permissions(target, std::filesystem::perms::owner_all | std::filesystem::perms::group_exec |
                                           std::filesystem::perms::others_exec);
  return target;
}

ProgramRun runQuipletsCopy(const std::string& programDirectory, const std::string& workDirectory,
                           const std::vector<std::string>& args, const std::string& input) {
  std::string program = programDirectory + "/quiplets";
  // A copy already there is used again, so repeated runs in one directory work with the same
  // program and the files that earlier runs left beside it.
  if (!std::filesystem::exists(program)) installProgramCopy(programDirectory);
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), args.begin(), args.end());
  return runCommand(argv, workDirectory, input);
}
