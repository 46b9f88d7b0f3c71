/*
 * Exercises the file layer against real files in scratch directories: reading DOS text by piece or
 * by line, finding names regardless of case, mapping files window by window, and writing text that
 * replaces its target when closed. Reader tests write raw bytes and compare what comes back, while
 * writer tests read the raw bytes of the result, so line-end conversion shows on both sides.
 * Writers must be closed before their target is checked, because until then the old content
 * stands.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/run_end.h"
#include "support/fixtures.h"

namespace {
// Collects pieces until a read fails. Each text is copied into its own string because the same
// piece object is filled again by the next read. A piece keeps its line feed, so an entry without
// one is either a part of a long line or the unended last line.
std::vector<std::string> readAllLines(const std::string& path) {
  DosTextReader reader;
  EXPECT_TRUE(reader.open(path));
  std::vector<std::string> lines;
  LinePiece piece;
  while (reader.readPiece(piece)) lines.emplace_back(piece.text());
  return lines;
}
}  // namespace

TEST(DosTextReader, DropsCarriageReturnsAndStopsAtCtrlZ) {
  ScratchDir dir;
  // The literal is split after \x1A because a hex escape takes every hex digit that follows, and
  // the "a" and "f" of "after" would become part of it.
  writeFile(dir.file("a.txt"),
            "one\r\ntw\ro\r\nthree\x1A"
            "after\r\n");
  EXPECT_EQ(readAllLines(dir.file("a.txt")), (std::vector<std::string>{"one\n", "two\n", "three"}));
}

// The 100 bytes come as 79 + 21, and the line feed travels with the last part, which is how a
// caller tells a finished line from a piece of one.
TEST(DosTextReader, ReadsALongLineIn79BytePieces) {
  ScratchDir dir;
  writeFile(dir.file("a.txt"), std::string(100, 'x') + "\r\nend");
  auto lines = readAllLines(dir.file("a.txt"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], std::string(79, 'x'));
  EXPECT_EQ(lines[1], std::string(21, 'x') + "\n");
  EXPECT_EQ(lines[2], "end");
}

TEST(DosTextReader, TheEndIsSeenOnlyAfterAReadMeetsIt) {
  ScratchDir dir;
  writeFile(dir.file("ends.txt"), "a\r\n");
  writeFile(dir.file("open.txt"), "a");
  LinePiece piece;
  DosTextReader withLineEnd;
  ASSERT_TRUE(withLineEnd.open(dir.file("ends.txt")));
  ASSERT_TRUE(withLineEnd.readPiece(piece));
  // The read stopped at the line feed, the file's last byte, without looking further. One more
  // read has to fail, and empty the piece, before the end is known.
  EXPECT_FALSE(withLineEnd.atEnd());
  EXPECT_FALSE(withLineEnd.readPiece(piece));
  EXPECT_EQ(piece.text(), "");
  EXPECT_TRUE(withLineEnd.atEnd());
  DosTextReader withoutLineEnd;
  ASSERT_TRUE(withoutLineEnd.open(dir.file("open.txt")));
  ASSERT_TRUE(withoutLineEnd.readPiece(piece));
  // With no line feed to stop at, the same read that delivers "a" runs into the end, so a
  // successful read and atEnd() go together here. A loop that tests atEnd() before using the piece
  // would lose the last line.
  EXPECT_TRUE(withoutLineEnd.atEnd());
}

// Unlike readPiece, readLine leaves the line feed out and joins what would be several pieces: the
// first line comes back as 100 bytes, not 79 + 21.
TEST(DosTextReader, ReadsALineWholeKeepingAsManyBytesAsAsked) {
  ScratchDir dir;
  writeFile(dir.file("a.txt"), std::string(100, 'x') + "\r\n" + std::string(5000, 'y') + "\r\nla\rst\x1A" + "after");
  DosTextReader reader;
  ASSERT_TRUE(reader.open(dir.file("a.txt")));
  std::string line;
  ASSERT_TRUE(reader.readLine(line, 4096));
  EXPECT_EQ(line, std::string(100, 'x'));
  ASSERT_TRUE(reader.readLine(line, 10));  // the rest of the line is read and dropped
  EXPECT_EQ(line, std::string(10, 'y'));
  // Getting "last" proves that the 4990 bytes cut from the line before were consumed and not left
  // over as a line of their own. Ctrl-Z ends this line, so the end is seen at once.
  ASSERT_TRUE(reader.readLine(line, 4096));
  EXPECT_EQ(line, "last");
  EXPECT_TRUE(reader.atEnd());
  EXPECT_FALSE(reader.readLine(line, 4096));
  EXPECT_EQ(line, "");
}

TEST(Files, ANameFallsBackToItsCaseInsensitiveTwin) {
  ScratchDir dir;
  writeFile(dir.file("MESSAGES.DAT"), "x");
  EXPECT_TRUE(fileExists(dir.file("messages.dat")));
  EXPECT_FALSE(exactFileExists(dir.file("messages.dat")));
  EXPECT_EQ(resolveExistingName(dir.file("messages.dat")), dir.file("MESSAGES.DAT"));
  // Removal goes through the same fallback as the lookup: asked for the lower-case name, it
  // deletes the upper-case file.
  EXPECT_TRUE(removeFile(dir.file("messages.dat")));
  EXPECT_FALSE(pathExists(dir.file("MESSAGES.DAT")));
}

TEST(Files, BackslashesSeparateDirectories) {
  ScratchDir dir;
  ::mkdir(dir.file("sub").c_str(), 0755);
  writeFile(dir.file("sub/f.txt"), "x");
  EXPECT_TRUE(fileExists(dir.path() + "\\sub\\f.txt"));
}

TEST(Files, ADirectoryCannotBeOpenedForReading) {
  ScratchDir dir;
  RawFile file;
  EXPECT_FALSE(file.open(dir.path()));
  // A plain read-only open of a directory succeeds on Linux, so the refusal and its errno need a
  // check beyond that call.
  EXPECT_EQ(errno, EISDIR);
}

TEST(RawFile, WindowsGiveTheFileInOrderAndEndAtItsEnd) {
  ScratchDir dir;
  std::string bytes;
  // Running numbers make the content differ from place to place, so a window that was skipped,
  // repeated or swapped would show in the comparison. The loop stops at the first size of at least
  // three units plus 100 bytes.
  for (int i = 0; bytes.size() < 3 * RawFile::kWindowUnit + 100; ++i) bytes += std::to_string(i) + ",";
  writeFile(dir.file("m.dat"), bytes);
  RawFile file;
  ASSERT_TRUE(file.open(dir.file("m.dat")));
  ASSERT_TRUE(file.windowsPossible());
  std::string seen;
  std::vector<std::size_t> sizes;
  const unsigned char* window = nullptr;
  while (std::size_t got = file.mapNext(2 * RawFile::kWindowUnit, window)) {
    seen.append(reinterpret_cast<const char*>(window), got);
    sizes.push_back(got);
  }
  EXPECT_EQ(seen, bytes);
  // A request is an upper bound: the first window is the full two units, the second the remaining
  // unit and the odd bytes, and after that 0 marks the end.
  EXPECT_EQ(sizes, (std::vector<std::size_t>{2 * RawFile::kWindowUnit, bytes.size() - 2 * RawFile::kWindowUnit}));
  EXPECT_EQ(file.mapNext(2 * RawFile::kWindowUnit, window), 0u);
  // A size that is no whole number of pages maps nothing.
  ASSERT_TRUE(file.open(dir.file("m.dat")));
  // 10240 bytes are two and a half pages of 4 KiB. The file has just been opened again, so the 0
  // cannot come from having reached its end.
  EXPECT_EQ(file.mapNext(10240, window), 0u);
}

TEST(RawFile, BytesThatVanishUnderAWindowReadAsZerosAndTheFileEnds) {
  ScratchDir dir;
  writeFile(dir.file("m.dat"), std::string(3 * RawFile::kWindowUnit, 'x'));
  RawFile file;
  ASSERT_TRUE(file.open(dir.file("m.dat")));
  const unsigned char* window = nullptr;
  ASSERT_EQ(file.mapNext(4 * RawFile::kWindowUnit, window), 3 * RawFile::kWindowUnit);
  // One of the three mapped units remains. Touching a mapped page wholly beyond the end of its
  // file normally raises SIGBUS, yet the reads below must return zeros, and the next mapNext must
  // report the end.
  ASSERT_EQ(::truncate(dir.file("m.dat").c_str(), RawFile::kWindowUnit), 0);
  EXPECT_EQ(window[10], 'x');
  EXPECT_EQ(window[RawFile::kWindowUnit + 10], 0);
  EXPECT_EQ(window[3 * RawFile::kWindowUnit - 1], 0);
  EXPECT_EQ(file.mapNext(4 * RawFile::kWindowUnit, window), 0u);
  // The next file is read whole again.
  writeFile(dir.file("n.dat"), "abc");
  ASSERT_TRUE(file.open(dir.file("n.dat")));
  EXPECT_EQ(file.mapNext(RawFile::kWindowUnit, window), 3u);
}

TEST(InputFiles, OnlyRegularFilesOpenAndNothingElseMakesTheOpenWait) {
  // A FIFO without a writer would hold an ordinary open for good; a device
  // is no file to scan either.
  ScratchDir dir;
  std::string fifo = dir.file("PIPE.DAT");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directory(dir.file("FOLDER.DAT"));
  struct Case {
    std::string path;
    int error;
  };
  for (const Case& c : std::vector<Case>{{fifo, EINVAL},
                                         {"/dev/null", EINVAL},
                                         {"/dev/zero", EINVAL},
                                         {dir.file("FOLDER.DAT"), EISDIR},
                                         {dir.file("pipe.dat"), EINVAL}}) {
    RawFile raw;
    // Cleared before each open so that the value checked afterwards must come from that open. The
    // last case also reaches the FIFO through its lower-case name, so the check must apply to the
    // file found by the fallback.
    errno = 0;
    EXPECT_FALSE(raw.open(c.path)) << c.path;
    EXPECT_EQ(errno, c.error) << c.path;
    DosTextReader text;
    errno = 0;
    EXPECT_FALSE(text.open(c.path)) << c.path;
    EXPECT_EQ(errno, c.error) << c.path;
  }
  // A link to a regular file is a regular file.
  writeFile(dir.file("real.dat"), "bytes");
  std::filesystem::create_symlink(dir.file("real.dat"), dir.file("link.dat"));
  RawFile linked;
  ASSERT_TRUE(linked.open(dir.file("link.dat")));
  EXPECT_TRUE(linked.windowsPossible());
  char buffer[8];
  EXPECT_EQ(linked.read(buffer, sizeof buffer), 5u);
}

TEST(TextOutputFile, LineFeedsInsideLongerTextsBecomeCarriageReturnLineFeed) {
  ScratchDir dir;
  TextOutputFile out;
  ASSERT_TRUE(out.openReplacing(dir.file("r.txt")));
  out.write("\tquip\nwith a feed\n\n");
  // An empty view, whose data pointer is null, must add nothing between the texts around it.
  out.write(std::string_view());
  out.write(std::string(70000, 'y') + "\n");  // more than the buffer holds at once
  out.close();
  EXPECT_EQ(readFile(dir.file("r.txt")), "\tquip\r\nwith a feed\r\n\r\n" + std::string(70000, 'y') + "\r\n");
}

TEST(TextOutputFile, WriteLineEndsEachLineWithCarriageReturnLineFeed) {
  ScratchDir dir;
  TextOutputFile out;
  ASSERT_TRUE(out.openReplacing(dir.file("r.txt")));
  out.write("head ");
  out.writeLine("\t", "quip");
  out.writeLine("\t", std::string_view());
  // The explicit length 5 carries the view past the zero byte; built from the literal alone it
  // would end after "b". With both line feeds widened this becomes 8 bytes, the count given to the
  // expected string below.
  out.writeLine("", std::string_view("a\nb\0c", 5));  // a line feed inside, and a zero byte
  std::string expected = "head \tquip\r\n\t\r\n" + std::string("a\r\nb\0c\r\n", 8);
  for (int i = 0; i < 3000; ++i)
    out.writeLine("\t", std::string(40, static_cast<char>('a' + i % 26)));  // past the buffer
  for (int i = 0; i < 3000; ++i) expected += "\t" + std::string(40, static_cast<char>('a' + i % 26)) + "\r\n";
  out.close();
  EXPECT_EQ(readFile(dir.file("r.txt")), expected);
}

TEST(TextOutputFile, OpensAStagedFileAfreshOrAfterWhatItHolds) {
  // As the report and its twin under one name share one file: "w" starts it
  // afresh, "a" goes on after what it holds; the file appears at the commit.
  ScratchDir dir;
  writeFile(dir.file("r.txt"), "old\r\n");
  StagedFile staged;
  ASSERT_TRUE(staged.create(dir.file("r.txt")));
  TextOutputFile out;
  ASSERT_TRUE(out.open(staged, TextOutputFile::Mode::Truncate));
  out.print("a%d\n", 1);
  out.write("\nb");
  out.close();
  // Closing the writer leaves the staged file open and uncommitted, which is why it can be opened
  // again here and why r.txt still reads "old" afterwards.
  ASSERT_TRUE(out.open(staged, TextOutputFile::Mode::Append));
  out.write("c\n");
  out.close();
  EXPECT_EQ(readFile(dir.file("r.txt")), "old\r\n");
  ASSERT_TRUE(out.open(staged, TextOutputFile::Mode::Truncate));
  out.write("twin\n");
  out.close();
  ASSERT_TRUE(out.open(staged, TextOutputFile::Mode::Append));
  out.write("more\n");
  out.close();
  ASSERT_TRUE(staged.commit());
  // The second Truncate discarded everything from the first round, "a1" through "c", so the commit
  // publishes the twin's two lines alone.
  EXPECT_EQ(readFile(dir.file("r.txt")), "twin\r\nmore\r\n");
  ASSERT_TRUE(out.openReplacing(dir.file("r.txt")));
  out.print("a%d\n", 1);
  out.write("\nb");
  out.close();
  EXPECT_EQ(readFile(dir.file("r.txt")), "a1\r\n\r\nb");
}

TEST(TextOutputFile, AWriteThatFailsEndsTheRunWithTheWriteMessageAndKeepsTheOldFile) {
  ScratchDir dir;
  writeFile(dir.file("r.txt"), "old\r\n");
  TextOutputFile out;
  ASSERT_TRUE(out.openReplacing(dir.file("r.txt")));
  // Written before the size limit applies and small enough to wait in the buffer, so the failure
  // surfaces in close(), where the 1000 bytes meet a limit of 200.
  out.write(std::string(1000, 'x'));
  testing::internal::CaptureStderr();
  int status = -1;
  {
    // Room for the captured message only.
    FileSizeLimit full(200);
    // The exception is caught inside the limit's scope, and the captured standard error is a file
    // under the same limit, so the message has to fit in 200 bytes.
    try {
      out.close();
    } catch (const RunEnd& end) {
      status = end.status;
    }
  }
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_EQ(err, "\a\nUnable to write \"" + dir.file("r.txt") + "\": File too large\n");
  EXPECT_FALSE(out.isOpen());
  EXPECT_EQ(readFile(dir.file("r.txt")), "old\r\n");
}

TEST(TextOutputFile, AnAtomicReplacementLeavesTheOldFileUntilItIsComplete) {
  ScratchDir dir;
  writeFile(dir.file("h.sav"), "old\r\n");
  TextOutputFile out;
  ASSERT_TRUE(out.openReplacing(dir.file("h.sav")));
  out.write("new\n");
  // Flushing moves the bytes out of the buffer but does not publish them; that waits for close(),
  // and abandon() drops them. The same writer can be opened again after either.
  out.flush();
  EXPECT_EQ(readFile(dir.file("h.sav")), "old\r\n");
  out.abandon();
  EXPECT_EQ(readFile(dir.file("h.sav")), "old\r\n");
  ASSERT_TRUE(out.openReplacing(dir.file("h.sav")));
  out.write("new\n");
  out.close();
  EXPECT_EQ(readFile(dir.file("h.sav")), "new\r\n");
}

TEST(TextOutputFile, KeepsLineFeedsWhenAskedTo) {
  ScratchDir dir;
  TextOutputFile out;
  ASSERT_TRUE(out.openReplacing(dir.file("r.txt"), TextOutputFile::LineEnds::Lf));
  // In this mode bytes pass through unchanged: a lone line feed stays alone, and a carriage return
  // already in the text is kept, not doubled or dropped.
  out.write("a\nb\r\n");
  out.writeLine("\t", "quip");
  out.print("%d\n", 7);
  out.close();
  EXPECT_EQ(readFile(dir.file("r.txt")), "a\nb\r\n\tquip\n7\n");
}

TEST(TextOutputFile, AnAtomicReplacementWritesThroughLinksAndKeepsTheMode) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.file("store"));
  writeFile(dir.file("store/real.sav"), "old\r\n");
  ::chmod(dir.file("store/real.sav").c_str(), 0640);
  // A relative link to a link to the file, and a link to a file not there yet.
  std::filesystem::create_symlink("store/real.sav", dir.file("middle.sav"));
  // h.sav leads through middle.sav to store/real.sav. The relative targets count from the
  // directory of the link, not from the working directory. Replacing a link itself would leave a
  // regular file at its name and the stored file unchanged.
  std::filesystem::create_symlink("middle.sav", dir.file("h.sav"));
  std::filesystem::create_symlink(dir.file("store/new.sav"), dir.file("first.sav"));
  for (const char* name : {"h.sav", "first.sav"}) {
    TextOutputFile out;
    ASSERT_TRUE(out.openReplacing(dir.file(name))) << name;
    out.write(std::string("via ") + name + "\n");
    out.close();
  }
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("h.sav")));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("middle.sav")));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("first.sav")));
  EXPECT_EQ(readFile(dir.file("store/real.sav")), "via h.sav\r\n");
  EXPECT_EQ(readFile(dir.file("store/new.sav")), "via first.sav\r\n");
  struct stat info {};
  ASSERT_EQ(::stat(dir.file("store/real.sav").c_str(), &info), 0);
  // The mask removes the file type bits and leaves the permissions with the set-id and sticky
  // bits.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(linkTarget(dir.file("h.sav")), dir.file("store/real.sav"));
  EXPECT_EQ(linkTarget(dir.file("store/real.sav")), dir.file("store/real.sav"));
}
