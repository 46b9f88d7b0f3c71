/*
 * Tests a file that is written under a temporary form beside its target and takes the target's
 * place at commit. The cases follow one path: create, write through the descriptor, then commit,
 * discard or let the object end, and look at the directory for what remains. Most run on real
 * directory listings, so a leftover temporary shows as an extra entry. Both the unnamed and the
 * named form must behave alike to a reader of the target.
 */
#include "platform/staged_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "support/fixtures.h"

namespace {

namespace fs = std::filesystem;

// Sorted because directory iteration has no set order. Names starting with a dot are listed too,
// which is what makes a forgotten temporary visible.
std::vector<std::string> entriesOf(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Writes through the descriptor at its current position, with no buffer between, so the bytes are
// in the staged file on return. A failed ASSERT leaves this helper but not the test that called
// it.
void writeAll(const StagedFile& file, const std::string& bytes) {
  ASSERT_EQ(::write(file.descriptor(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

const char* formName(StagedFile::Form form) { return form == StagedFile::Form::Unnamed ? "unnamed" : "named"; }

}  // namespace

TEST(StagedFile, TheTargetStaysAsItWasUntilTheCommitPutsTheNewFileInItsPlace) {
  for (StagedFile::Form form : {StagedFile::Form::Unnamed, StagedFile::Form::Named}) {
    for (bool oldOne : {false, true}) {
      SCOPED_TRACE(std::string(formName(form)) + (oldOne ? ", over an old file" : ", a new name"));
      ScratchDir dir;
      if (oldOne) writeFile(dir.file("r.txt"), "old");
      StagedFile staged;
      ASSERT_TRUE(staged.create(dir.file("r.txt"), form));
      writeAll(staged, "new");
      EXPECT_EQ(readFile(dir.file("r.txt")), oldOne ? "old" : "");
      // readFile gives "" for a missing file as well as an empty one, so this check is what shows
      // that the new name does not exist yet.
      EXPECT_EQ(pathExists(dir.file("r.txt")), oldOne);
      // The unnamed temporary has no name at all; the named one's is hidden and ours.
      std::vector<std::string> during = entriesOf(dir.path());
      std::size_t hidden = during.size() - (oldOne ? 1 : 0);
      // Asks the staged file which form it has instead of trusting the form requested, so the
      // count fits whichever one create() settled on.
      EXPECT_EQ(hidden, staged.named() ? 1u : 0u);
      if (staged.named()) {
        // The dot sorts before "r", so the temporary is the first entry even beside an old r.txt.
        // Its name is the 16-character prefix and six more characters, 22 in all.
        EXPECT_EQ(during.front().rfind(".r.txt.quiplets-", 0), 0u) << during.front();
        EXPECT_EQ(during.front().size(), std::string(".r.txt.quiplets-XXXXXX").size());
      }
      ASSERT_TRUE(staged.commit());
      EXPECT_FALSE(staged.isOpen());
      EXPECT_EQ(readFile(dir.file("r.txt")), "new");
      EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"r.txt"});
    }
  }
}

TEST(StagedFile, ADiscardedFileLeavesTheTargetAndNothingElse) {
  for (StagedFile::Form form : {StagedFile::Form::Unnamed, StagedFile::Form::Named}) {
    SCOPED_TRACE(formName(form));
    ScratchDir dir;
    writeFile(dir.file("r.txt"), "old");
    {
      StagedFile discarded;
      ASSERT_TRUE(discarded.create(dir.file("r.txt"), form));
      writeAll(discarded, "new");
      discarded.discard();
      StagedFile dropped;  // by its end
      ASSERT_TRUE(dropped.create(dir.file("r.txt"), form));
      writeAll(dropped, "newer");
    }
    // A break drops every file still staged.
    StagedFile first;
    StagedFile second;
    ASSERT_TRUE(first.create(dir.file("r.txt"), form));
    ASSERT_TRUE(second.create(dir.file("s.txt"), form));
    // Takes no arguments, so the staged files must be known to a shared record. Both objects have
    // to learn that they are closed, or their own end would act on files already dropped.
    discardAllStagedFiles();
    EXPECT_FALSE(first.isOpen());
    EXPECT_FALSE(second.isOpen());
    EXPECT_EQ(readFile(dir.file("r.txt")), "old");
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"r.txt"});
  }
}

TEST(StagedFile, ATargetThatIsNoRegularFileIsNeverStagedNorReplaced) {
  ScratchDir dir;
  fs::create_directory(dir.file("folder"));
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  fs::create_symlink("/dev/null", dir.file("null"));
  fs::create_symlink("folder", dir.file("to-folder"));
  struct Case {
    const char* name;
    int error;
  };
  // The two links are judged by what they lead to: the one to /dev/null fails like a device, the
  // one to the folder like a directory.
  for (const Case& c :
       {Case{"folder", EISDIR}, Case{"fifo", EINVAL}, Case{"null", EINVAL}, Case{"to-folder", EISDIR}}) {
    StagedFile staged;
    errno = 0;
    EXPECT_FALSE(staged.create(dir.file(c.name))) << c.name;
    EXPECT_EQ(errno, c.error) << c.name;
    EXPECT_FALSE(staged.isOpen()) << c.name;
  }
  EXPECT_TRUE(fs::is_directory(dir.file("folder")));
  EXPECT_TRUE(fs::is_fifo(dir.file("fifo")));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_EQ(entriesOf(dir.path()), (std::vector<std::string>{"fifo", "folder", "null", "to-folder"}));

  // Something else that came to stand at the name while the file was staged stays too.
  StagedFile staged;
  ASSERT_TRUE(staged.create(dir.file("later")));
  // The name was free when create() checked it. A bare rename would silently replace the FIFO, so
  // commit() has to look at the target again.
  ASSERT_EQ(::mkfifo(dir.file("later").c_str(), 0600), 0);
  errno = 0;
  EXPECT_FALSE(staged.commit());
  EXPECT_EQ(errno, EINVAL);
  EXPECT_TRUE(fs::is_fifo(dir.file("later")));
}

TEST(StagedFile, TheNewFileTakesTheOldOnesModeAndANewOneTheUsualMode) {
  ScratchDir dir;
  writeFile(dir.file("old.txt"), "old");
  ASSERT_EQ(::chmod(dir.file("old.txt").c_str(), 0640), 0);
  // The mask belongs to the whole process, so it is fixed for the two commits and then put back.
  // It turns the usual 0666 into 0644, while old.txt keeps its 0640.
  mode_t mask = ::umask(022);
  for (const char* name : {"old.txt", "new.txt"}) {
    StagedFile staged;
    ASSERT_TRUE(staged.create(dir.file(name)));
    ASSERT_TRUE(staged.commit());
  }
  ::umask(mask);
  struct stat info {};
  ASSERT_EQ(::stat(dir.file("old.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  ASSERT_EQ(::stat(dir.file("new.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0644u);
}

TEST(StagedFile, TemporariesOfItsNameThatAKilledRunLeftGoOnceADayOld) {
  ScratchDir dir;
  std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
  const std::int64_t kTwoDays = 2 * 24 * 60 * 60;
  // Of the report's name: two days old, an hour old; a link of that name; one
  // of another name; a name longer than the pattern.
  for (const char* name : {".r.txt.quiplets-AAAAAA", ".r.txt.quiplets-BBBBBB", ".s.txt.quiplets-CCCCCC",
                           ".r.txt.quiplets-DDDDDDD", "r.txt.quiplets-EEEEEE"}) {
    writeFile(dir.file(name), "left");
    setModificationTime(dir.file(name), now - kTwoDays);
  }
  // An hour is less than the day a leftover must have aged, because a young one may belong to a
  // run still writing.
  setModificationTime(dir.file(".r.txt.quiplets-BBBBBB"), now - 3600);
  writeFile(dir.file("mine"), "not a temporary");
  fs::create_symlink("mine", dir.file(".r.txt.quiplets-LINKED"));
  struct timespec times[2] = {{now - kTwoDays, 0}, {now - kTwoDays, 0}};
  // Ages the link itself, not the file it points to. The name fits the pattern and the age is two
  // days, so being a link is the one thing that keeps it.
  ASSERT_EQ(::utimensat(AT_FDCWD, dir.file(".r.txt.quiplets-LINKED").c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
  StagedFile staged;
  // create() does the clearing, and discard() then takes away its own temporary. Of everything
  // placed above, just the AAAAAA file is missing from the list below.
  ASSERT_TRUE(staged.create(dir.file("r.txt")));
  staged.discard();
  EXPECT_EQ(entriesOf(dir.path()),
            (std::vector<std::string>{".r.txt.quiplets-BBBBBB", ".r.txt.quiplets-DDDDDDD", ".r.txt.quiplets-LINKED",
                                      ".s.txt.quiplets-CCCCCC", "mine", "r.txt.quiplets-EEEEEE"}));
}

TEST(StagedFile, AFileStartedAfreshHoldsOnlyWhatComesAfter) {
  ScratchDir dir;
  StagedFile staged;
  ASSERT_TRUE(staged.create(dir.file("r.txt")));
  writeAll(staged, "first part");
  // Has to cut the file and also return the write position to 0. Without the cut "twin" would be
  // followed by "t part"; without the move it would land at offset 10, behind ten zero bytes.
  ASSERT_TRUE(staged.startAfresh());
  writeAll(staged, "twin");
  ASSERT_TRUE(staged.moveToEnd());
  writeAll(staged, "+more");
  ASSERT_TRUE(staged.commit());
  EXPECT_EQ(readFile(dir.file("r.txt")), "twin+more");
}
