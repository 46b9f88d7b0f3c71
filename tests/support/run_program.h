#pragma once
// Runs the built quiplets program (or another command) as a user would, in a
// given directory, with given standard input, and captures what it shows.

#include <string>
#include <vector>

struct ProgramRun {
  int status = -1;  // exit status; 128 + signal when a signal ended it
  std::string out;  // standard output
  std::string err;  // standard error
};

/// Path of the built program.
std::string quipletsBinary();
/// Directory of the build (where the archiver commands are copied too).
std::string buildDirectory();
/// The source tree.
std::string sourceDirectory();

/// The first executable `name` in the directories of PATH, or "" when there is none.
std::string programOnPath(const std::string& name);

/// The environment of a test run: ours, with the build directory first on
/// PATH, without NO_COLOR and with XDG_CONFIG_HOME at a directory that does
/// not exist (so no configuration of the tester's own is read); `extraEnv`
/// entries ("NAME=value") replace inherited ones.
std::vector<std::string> testEnvironment(const std::vector<std::string>& extraEnv = {});

/// In a forked child: starts `argv` (argv[0] is the path) with `env`; exit 127 when it cannot.
[[noreturn]] void execProgram(const std::vector<std::string>& argv, std::vector<std::string>& env);

/// Runs `argv` (argv[0] is the program path) in `directory` with `input` on
/// standard input; PATH gets the build directory in front, so the archiver
/// commands are found. `extraEnv` entries are "NAME=value".
ProgramRun runCommand(const std::vector<std::string>& argv, const std::string& directory, const std::string& input = "",
                      const std::vector<std::string>& extraEnv = {});

/// runCommand with the quiplets program and these arguments.
ProgramRun runQuipletsIn(const std::string& directory, const std::vector<std::string>& args,
                         const std::string& input = "");

/// Copies the built program into `directory` (so that its quiplets.cfg and
/// quiplets.sav are looked for there) and returns the copy's path.
std::string installProgramCopy(const std::string& directory);

/// runCommand with a program copy installed in `programDirectory`.
ProgramRun runQuipletsCopy(const std::string& programDirectory, const std::string& workDirectory,
                           const std::vector<std::string>& args, const std::string& input = "");
