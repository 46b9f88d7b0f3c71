// cmake --install lays the program out as a Linux program: the program in
// bin, the archiver commands in libexec/quiplets (where they find each
// other), the manual page and the example configuration.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/run_program.h"

namespace fs = std::filesystem;

namespace {
std::vector<std::string> namesIn(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}
}  // namespace

TEST(Install, PutsTheProgramItsCommandsItsPageAndItsExampleWhereLinuxKeepsThem) {
  ScratchDir dir;
  ProgramRun install = runCommand(
      {"/bin/sh", "-c", "cmake --install '" + buildDirectory() + "' --prefix '" + dir.file("bbs") + "' >/dev/null"},
      dir.path());
  ASSERT_EQ(install.status, 0) << install.err;

  EXPECT_EQ(namesIn(dir.file("bbs/bin")), std::vector<std::string>{"quiplets"});
  std::vector<std::string> commands = namesIn(dir.file("bbs/libexec/quiplets"));
  EXPECT_EQ(commands, (std::vector<std::string>{"arce", "pak", "pkunpak", "pkunpakj", "pkunzip", "pkxarc", "pkxarcjr",
                                                "quiplets-unpack"}));
  for (const std::string& program : {dir.file("bbs/bin/quiplets"), dir.file("bbs/libexec/quiplets/pkunzip"),
                                     dir.file("bbs/libexec/quiplets/quiplets-unpack")}) {
    EXPECT_NE(fs::status(program).permissions() & fs::perms::owner_exec, fs::perms::none) << program;
  }
  // One script: the other names are links to it, beside it.
  for (const std::string& command : commands) {
    if (command == "quiplets-unpack") continue;
    const std::string link = dir.file("bbs/libexec/quiplets/" + command);
    ASSERT_TRUE(fs::is_symlink(link)) << command;
    EXPECT_EQ(fs::read_symlink(link), "quiplets-unpack") << command;
  }
  EXPECT_EQ(namesIn(dir.file("bbs/share/man/man1")), std::vector<std::string>{"quiplets.1.gz"});
  EXPECT_EQ(readFile(dir.file("bbs/share/doc/quiplets/quiplets.cfg.example")),
            readFile(sourceDirectory() + "/doc/quiplets.cfg.example"));

  // An installed command works from any directory, with the helper beside it.
  fs::create_directory(dir.file("mail"));
  ProgramRun unpack = runCommand({dir.file("bbs/libexec/quiplets/pkunzip"), "-o",
                                  sourceDirectory() + "/samples/DEMO.QWK", "messages.dat", "control.dat"},
                                 dir.file("mail"));
  EXPECT_EQ(unpack.status, 0) << unpack.err;
  EXPECT_TRUE(pathExists(dir.file("mail/messages.dat")));
  EXPECT_TRUE(pathExists(dir.file("mail/control.dat")));
}
