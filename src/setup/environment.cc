/*
 * Probes the file system to settle which paths the run uses, trying the program's directory first
 * and going back to it when no other place serves.
 */
#include "setup/environment.h"

#include "platform/files.h"
#include "platform/user_directories.h"

namespace {
constexpr std::string_view kConfigName = "quiplets.cfg";
constexpr std::string_view kHistoryName = "quiplets.sav";
constexpr std::string_view kSystemConfig = "/etc/quiplets.cfg";

// An empty directory gives the bare name, and a separator already at the end is not doubled:
// "/etc" and "/etc/" both lead to "/etc/quiplets.cfg".
std::string joined(std::string_view directory, std::string_view name) {
  std::string path(directory);
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path.push_back('/');
  return path.append(name);
}
}  // namespace

void applyColourPreference(Options& options) {
  if (!environmentValue("NO_COLOR").empty()) options.screenColor = false;
}

std::string configurationPath(std::string_view programDirectory) {
  // Nothing is put between the two parts, so programDirectory must be empty or already end in its
  // separator: "/opt/q" would give "/opt/qquiplets.cfg".
  std::string besideProgram = std::string(programDirectory).append(kConfigName);
  if (fileExists(besideProgram)) return besideProgram;
  std::string configHome = userConfigDirectory();
  if (!configHome.empty()) {
    std::string user = joined(joined(configHome, "quiplets"), kConfigName);
    if (fileExists(user)) return user;
  }
  if (fileExists(kSystemConfig)) return std::string(kSystemConfig);
  return besideProgram;
}

std::string defaultHistoryPath(std::string_view programDirectory) {
  std::string besideProgram = std::string(programDirectory).append(kHistoryName);
  if (directoryWritable(programDirectory)) return besideProgram;
  std::string stateHome = userStateDirectory();
  // Here the path returned lies in a directory just found not writable.
  if (stateHome.empty()) return besideProgram;
  std::string directory = joined(stateHome, "quiplets");
  // A directory that cannot be made shows up as the history's own write error.
  createDirectories(directory);
  return joined(directory, kHistoryName);
}
