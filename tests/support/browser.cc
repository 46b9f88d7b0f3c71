/*
 * Finds a Chromium, runs it headless on a local page and turns a rendered DOM into text fields
 * that tests can compare. runChromium wraps the path from chromiumPath in a time limit and a
 * private profile and leaves the run itself to runCommand. A DOM stored in a file then goes
 * through a Python script in domFields. A missing browser is reported as an empty path, a missing
 * Python as a test failure.
 */
#include "support/browser.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

std::string chromiumPath() {
  const char* chosen = std::getenv("QUIPLETS_CHROMIUM");
  // The environment's choice is returned without an access check, so a mistyped path makes the run
  // fail instead of quietly selecting another browser.
  if (chosen && *chosen) return chosen;
  std::string found = QUIPLETS_CHROMIUM;
  if (!found.empty() && ::access(found.c_str(), X_OK) == 0) return found;
  for (const char* name : {"chromium", "chromium-browser"}) {
    std::string onPath = programOnPath(name);
    if (!onPath.empty()) return onPath;
  }
  return "";
}

ProgramRun runChromium(const std::string& page, const std::vector<std::string>& extraArgs,
                       const std::string& scratchDirectory) {
  // A bounded run: a browser that hangs fails the test instead of stopping it.
  std::vector<std::string> argv = {programOnPath("timeout"),
                                   "120",
                                   chromiumPath(),
                                   "--headless",
                                   "--disable-gpu",
                                   "--disable-quic",
                                   "--no-first-run",
                                   "--disable-background-networking",
                                   "--disable-component-update",
                                   "--disable-sync",
                                   "--hide-scrollbars",
                                   "--user-data-dir=" + scratchDirectory + "/profile"};
  // Chromium's sandbox refuses to start as root.
  if (::geteuid() == 0) argv.push_back("--no-sandbox");
  argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
  argv.push_back("file://" + page);
  return runCommand(argv, scratchDirectory, "",
                    {"HOME=" + scratchDirectory, "XDG_CONFIG_HOME=" + scratchDirectory + "/config",
                     "XDG_CACHE_HOME=" + scratchDirectory + "/cache"});
}

std::vector<std::string> domFields(const std::string& domFile) {
  std::vector<std::string> fields;
  std::string python = programOnPath("python3");
  if (python.empty()) {
    ADD_FAILURE() << "python3 is needed to read the page's DOM (Debian package python3)";
    return fields;
  }
  // The script runs in the root directory, so a relative domFile would be looked for there.
  ProgramRun run = runCommand({python, sourceDirectory() + "/tests/support/dom_fields.py", domFile}, "/");
  EXPECT_EQ(run.status, 0) << run.err;
  std::istringstream lines(run.out);
  std::string line;
  while (std::getline(lines, line)) fields.push_back(line);
  return fields;
}
