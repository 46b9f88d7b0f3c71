/*
 * Finds the user's configuration, state and temporary directories from the environment, and tests,
 * makes and removes directories. An empty string stands for a directory that could not be
 * determined or made.
 */
#include "platform/user_directories.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/files.h"

namespace {

// An XDG variable counts only when it holds an absolute path; otherwise HOME
// and the default below it.
std::string baseDirectory(const char* variable, std::string_view belowHome) {
  std::string value = environmentValue(variable);
  if (!value.empty() && value[0] == '/') return value;
  std::string home = environmentValue("HOME");
  if (home.empty()) return "";
  if (home.back() != '/') home.push_back('/');
  return home.append(belowHome);
}

}  // namespace

std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string userConfigDirectory() { return baseDirectory("XDG_CONFIG_HOME", ".config"); }

std::string userStateDirectory() { return baseDirectory("XDG_STATE_HOME", ".local/state"); }

bool directoryWritable(std::string_view path) {
  std::string directory = path.empty() ? "." : toSystemPath(path);
  // Creating a file in a directory takes both write and search permission.
  return directoryExists(directory) && ::access(directory.c_str(), W_OK | X_OK) == 0;
}

bool createDirectories(std::string_view path) {
  std::string directory = toSystemPath(path);
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  if (directory.empty() || directoryExists(directory)) return !directory.empty();
  std::size_t slash = directory.rfind('/');
  // Parents come first: for "/a/b/c" with only "/a" present, the recursion makes "/a/b" and then
  // "c" in it. A slash at position 0 is the root and ends the climb.
  if (slash != std::string::npos && slash > 0 && !createDirectories(directory.substr(0, slash))) return false;
  // EEXIST counts as success if another process made the directory meanwhile.
  return ::mkdir(directory.c_str(), 0700) == 0 || (errno == EEXIST && directoryExists(directory));
}

std::string temporaryDirectory() {
  std::string base = environmentValue("TMPDIR");
  if (base.empty() || base[0] != '/') base = "/tmp";
  if (base.back() != '/') base.push_back('/');
  return base;
}

std::string makePrivateDirectory() {
  // mkdtemp makes it with mode 0700.
  std::string directory = temporaryDirectory() + "quiplets-XXXXXX";
  // mkdtemp replaces the X's in the string itself.
  if (!::mkdtemp(directory.data())) return "";
  return directory;
}

void removeDirectoryTree(std::string_view path) {
  std::error_code ignored;
  // The error_code overload reports failures there instead of throwing, so removal is best effort.
  std::filesystem::remove_all(std::filesystem::path(toSystemPath(path)), ignored);
}
