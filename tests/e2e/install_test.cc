// cmake --install puts the program and the archiver commands into one bin
// directory, where the commands find each other.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/run_program.h"

namespace fs = std::filesystem;

TEST(Install, PutsTheProgramAndTheArchiverCommandsIntoOneBinDirectory) {
  ScratchDir dir;
  ProgramRun install = runCommand(
      {"/bin/sh", "-c", "cmake --install '" + buildDirectory() + "' --prefix '" + dir.file("bbs") + "' >/dev/null"},
      dir.path());
  ASSERT_EQ(install.status, 0) << install.err;

  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.file("bbs/bin"))) {
    names.push_back(entry.path().filename().string());
    EXPECT_NE(fs::status(entry.path()).permissions() & fs::perms::owner_exec, fs::perms::none) << names.back();
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"arce", "pak", "pkunpak", "pkunpakj", "pkunzip", "pkxarc", "pkxarcjr",
                                             "quiplets", "quiplets-unpack"}));

  // An installed command works from any directory, with the helper beside it.
  fs::create_directory(dir.file("mail"));
  ProgramRun unpack = runCommand(
      {dir.file("bbs/bin/pkunzip"), "-o", sourceDirectory() + "/samples/DEMO.QWK", "messages.dat", "control.dat"},
      dir.file("mail"));
  EXPECT_EQ(unpack.status, 0) << unpack.err;
  EXPECT_TRUE(pathExists(dir.file("mail/messages.dat")));
  EXPECT_TRUE(pathExists(dir.file("mail/control.dat")));
}
