// The Debian package that CPack builds: what it holds and depends on, and the
// sample packet run from it, unpacked into a scratch root, by a user who
// cannot write the program's directory, with the history in that user's
// state directory.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/run_program.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kNobody = "65534";

// Builds the package of the build tree into `directory`; its path, or "" on failure.
std::string buildPackage(const std::string& directory) {
  ProgramRun cpack = runCommand(
      {programOnPath("cpack"), "-G", "DEB", "-B", directory, "--config", buildDirectory() + "/CPackConfig.cmake"},
      directory);
  EXPECT_EQ(cpack.status, 0) << cpack.out << cpack.err;
  for (const auto& entry : fs::directory_iterator(directory)) {
    if (entry.path().extension() == ".deb") return entry.path().string();
  }
  return "";
}

// Write permission on a tree, for a user who is not root (root writes anyway).
void setWritable(const std::string& tree, bool writable) {
  for (const auto& entry : fs::recursive_directory_iterator(tree)) {
    if (entry.is_symlink()) continue;
    fs::permissions(entry.path(), fs::perms::owner_write, writable ? fs::perm_options::add : fs::perm_options::remove);
  }
  fs::permissions(tree, fs::perms::owner_write, writable ? fs::perm_options::add : fs::perm_options::remove);
}

}  // namespace

TEST(Package, HoldsTheInstallAndRunsTheDemoForAUserWhoCannotWriteUsr) {
  for (const char* tool : {"cpack", "dpkg-deb"}) {
    if (programOnPath(tool).empty()) GTEST_SKIP() << tool << " is not installed";
  }
  const bool root = ::geteuid() == 0;
  if (root && programOnPath("setpriv").empty()) GTEST_SKIP() << "setpriv is not installed";
  ScratchDir dir;
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  fs::create_directory(dir.file("package"));
  std::string deb = buildPackage(dir.file("package"));
  ASSERT_FALSE(deb.empty());

  ProgramRun depends = runCommand({programOnPath("dpkg-deb"), "--field", deb, "Depends"}, dir.path());
  EXPECT_EQ(depends.out.rfind("unzip, arc | nomarch", 0), 0u) << depends.out;
  ProgramRun version = runCommand({programOnPath("dpkg-deb"), "--field", deb, "Version"}, dir.path());
  EXPECT_EQ(version.out, QUIPLETS_VERSION "\n");
  ProgramRun contents = runCommand({programOnPath("dpkg-deb"), "--contents", deb}, dir.path());
  for (const char* path : {"./usr/bin/quiplets", "./usr/libexec/quiplets/quiplets-unpack",
                           "./usr/share/man/man1/quiplets.1.gz", "./usr/share/doc/quiplets/quiplets.cfg.example",
                           "./usr/share/doc/quiplets/copyright", "./usr/share/doc/quiplets/changelog.gz"}) {
    EXPECT_NE(contents.out.find(std::string(path) + "\n"), std::string::npos) << path << "\n" << contents.out;
  }
  // The other archiver commands are links to the one script.
  for (const char* command : {"pkunzip", "pkunpak", "pkunpakj", "pkxarc", "pkxarcjr", "arce", "pak"}) {
    std::string link = "./usr/libexec/quiplets/" + std::string(command) + " -> quiplets-unpack\n";
    EXPECT_NE(contents.out.find(link), std::string::npos) << link << contents.out;
  }

  // Unpacked into a scratch root; the user's home and the work directory are the user's own.
  const std::string rootDir = dir.file("root");
  ProgramRun unpack = runCommand({programOnPath("dpkg-deb"), "-x", deb, rootDir}, dir.path());
  ASSERT_EQ(unpack.status, 0) << unpack.err;
  fs::create_directory(dir.file("home"));
  fs::create_directory(dir.file("work"));
  fs::copy_file(sourceDirectory() + "/samples/DEMO.QWK", dir.file("work/DEMO.QWK"));
  fs::permissions(dir.file("work/DEMO.QWK"),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  std::vector<std::string> asUser;
  if (root) {
    for (const char* own : {"home", "work", "work/DEMO.QWK"}) {
      ASSERT_EQ(::chown(dir.file(own).c_str(), 65534, 65534), 0) << own;
    }
    asUser = {programOnPath("setpriv"), std::string("--reuid=") + kNobody, std::string("--regid=") + kNobody,
              "--clear-groups", "--"};
  } else {
    setWritable(rootDir + "/usr", false);
  }
  auto runAsUser = [&](std::vector<std::string> argv) {
    argv.insert(argv.begin(), asUser.begin(), asUser.end());
    // PATH holds no directory of the package: the program finds its archiver
    // commands in its own libexec directory.
    return runCommand(argv, dir.file("work"), "",
                      {"HOME=" + dir.file("home"), "XDG_STATE_HOME=", "XDG_CONFIG_HOME=", "PATH=/usr/bin:/bin"});
  };

  ProgramRun writable = runAsUser({"/bin/sh", "-c", "test -w \"$0\"", rootDir + "/usr/bin"});
  EXPECT_NE(writable.status, 0) << "the user can write the program's directory";
  ProgramRun run = runAsUser({rootDir + "/usr/bin/quiplets", "DEMO.QWK", "REPORT.TXT", "/h"});
  if (!root) setWritable(rootDir + "/usr", true);  // so that the scratch root can be removed
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(readFile(dir.file("work/REPORT.TXT")).find("287 Messages Analyzed"), std::string::npos);
  EXPECT_FALSE(pathExists(dir.file("work/messages.dat")));
  const std::string history = dir.file("home/.local/state/quiplets/quiplets.sav");
  EXPECT_NE(readFile(history).find("Main Board"), std::string::npos) << "no history at " << history;
  EXPECT_FALSE(pathExists(rootDir + "/usr/bin/quiplets.sav"));
  EXPECT_EQ(fs::status(dir.file("home/.local/state/quiplets")).permissions() & fs::perms::all, fs::perms::owner_all);
}

// lintian's verdict on the package, and the documents Debian asks of it: a
// machine-readable copyright file and the changelog, whose entry names the
// package's version.
TEST(Package, LintianFindsNoErrorAndTheCopyrightAndChangelogAreDebians) {
  for (const char* tool : {"cpack", "dpkg-deb", "lintian"}) {
    if (programOnPath(tool).empty()) GTEST_SKIP() << tool << " is not installed";
  }
  ScratchDir dir;
  fs::create_directory(dir.file("package"));
  std::string deb = buildPackage(dir.file("package"));
  ASSERT_FALSE(deb.empty());

  ProgramRun lintian = runCommand({programOnPath("lintian"), "--fail-on", "error", deb}, dir.path());
  EXPECT_EQ(lintian.status, 0) << lintian.out << lintian.err;
  for (const std::string& line : {lintian.out, lintian.err}) {
    EXPECT_EQ(("\n" + line).find("\nE: "), std::string::npos) << line;
  }

  ProgramRun unpack = runCommand({programOnPath("dpkg-deb"), "-x", deb, dir.file("root")}, dir.path());
  ASSERT_EQ(unpack.status, 0) << unpack.err;
  const std::string docs = dir.file("root/usr/share/doc/quiplets");
  std::string copyright = readFile(docs + "/copyright");
  EXPECT_EQ(copyright.rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0), 0u)
      << copyright;
  EXPECT_NE(copyright.find("\n\nFiles: *\nCopyright: "), std::string::npos) << copyright;
  EXPECT_NE(copyright.find("\nLicense: "), std::string::npos) << copyright;

  ProgramRun changelog = runCommand({programOnPath("gzip"), "-dc", docs + "/changelog.gz"}, dir.path());
  ASSERT_EQ(changelog.status, 0) << changelog.err;
  EXPECT_EQ(changelog.out.rfind("quiplets (" QUIPLETS_VERSION ") ", 0), 0u) << changelog.out;
  if (!programOnPath("dpkg-parsechangelog").empty()) {
    writeFile(dir.file("changelog"), changelog.out);
    ProgramRun parsed =
        runCommand({programOnPath("dpkg-parsechangelog"), "-l", dir.file("changelog"), "-S", "Version"}, dir.path());
    EXPECT_EQ(parsed.status, 0) << parsed.err;
    EXPECT_EQ(parsed.out, QUIPLETS_VERSION "\n");
  }
}
