/*
 * Checks that a DOS path splits into drive, directory, name and extension, with the last three cut
 * to fixed widths, and that such parts join into a path again.
 */
#include "model/dos_path.h"

#include <gtest/gtest.h>

// The name keeps 8 characters and the extension a dot and 3 more. The last dot starts the
// extension, so x.tar.gz has the name x.tar.
TEST(DosPath, SplitsDriveDirectoryNameAndExtension) {
  struct Case {
    const char* path;
    const char* drive;
    const char* directory;
    const char* name;
    const char* extension;
  } cases[] = {
      {"C:\\QWK\\MESSAGES.DAT", "C:", "\\QWK\\", "MESSAGES", ".DAT"},
      {"  mail.qwk", "", "", "mail", ".qwk"},
      {"a/b.c/FILE", "", "a/b.c/", "FILE", ""},
      {"LONGFILENAME.TEXT", "", "", "LONGFILE", ".TEX"},
      {"x.tar.gz", "", "", "x.tar", ".gz"},
      {"D:", "D:", "", "", ""},
      {"C:\\UP\\@CONFS.LST", "C:", "\\UP\\", "@CONFS", ".LST"},
  };
  for (const Case& c : cases) {
    DosPath parts = splitPath(c.path);
    EXPECT_EQ(parts.drive, c.drive) << c.path;
    EXPECT_EQ(parts.directory, c.directory) << c.path;
    EXPECT_EQ(parts.name, c.name) << c.path;
    EXPECT_EQ(parts.extension, c.extension) << c.path;
  }
}

TEST(DosPath, TheDirectoryHoldsAtMost65Characters) {
  // The directory is 71 characters with its backslash; cutting it to 65 must not move the start of
  // the name.
  std::string path = std::string(70, 'd') + "\\f.txt";
  DosPath parts = splitPath(path);
  EXPECT_EQ(parts.directory.size(), 65u);
  EXPECT_EQ(parts.name, "f");
}

TEST(DosPath, JoinAndFileNamePart) {
  EXPECT_EQ(joinPath("C:", "\\QWK\\", "quiplets", ".cfg"), "C:\\QWK\\quiplets.cfg");
  EXPECT_EQ(directoryOf("C:\\QWK\\FOO.DAT"), "C:\\QWK\\");
  EXPECT_EQ(fileNamePart("C:\\QWK\\@CONFS.LST"), "@CONFS.LST");
  EXPECT_EQ(fileNamePart("C:@X"), "@X");
}

TEST(DosPath, TellsWhetherADirectoryFitsASplit) {
  // 64 letters and the backslash make 65, the most that fits; the drive is not counted.
  EXPECT_TRUE(directoryFits("C:" + std::string(64, 'd') + "\\F.DAT"));
  EXPECT_FALSE(directoryFits("C:" + std::string(65, 'd') + "\\F.DAT"));
  EXPECT_TRUE(directoryFits("F.DAT"));
  EXPECT_TRUE(directoryFits("  D:@LIST"));
}
