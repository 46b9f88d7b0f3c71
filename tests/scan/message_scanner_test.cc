/*
 * Runs scanMessageFiles over message files that each test builds in a scratch directory, then
 * checks the counters per conference, the stored texts, the screen, stderr and the status a run
 * ends with. Options have to be set before the run, because the plan and the status object are
 * made from them at its start. The tests pin down the scan by 10240-byte chunks, the headers it
 * misses or mistakes included, and the walk by block counts beside it. The byte searches
 * underneath are compared with plain loops. Console, memory probe, thread number and search width
 * outlive a single call, so a test that changes them sets them back.
 */
#include "scan/message_scanner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "app/console_scan_status.h"
#include "app/run_plan.h"
#include "console/console.h"
#include "marks/mark_recognition.h"
#include "packet/out_of_memory.h"
#include "platform/run_end.h"
#include "platform/system.h"
#include "scan/byte_search.h"
#include "scan/parallel_scan.h"
#include "support/fixtures.h"

namespace {
// Message text ends its lines with this one byte where a text file has a line feed. The line-start
// search tested below accepts a mark byte right after it.
const std::string kLineEnd = "\xE3";

// One scan with its records, a test console and a scratch directory.
struct ScanFixture {
  // Declared first and so destroyed last, after the report output that may still hold a file in
  // this directory open.
  ScratchDir dir;
  Options options;
  Input input;
  ReportDates dates;
  ConferenceTable table;
  QuipletStore store;
  ReportOutput output;  // the out-of-memory abort deletes the report file
  ScanState scan;
  // The initializer swaps the test console in while the fixture is built and keeps the one it
  // replaced. Where a test holds two fixtures, the second keeps the first one's console, and
  // destruction in reverse order puts them back correctly.
  std::unique_ptr<Console> previous = installConsole(makeTestConsole());

  // Two file arguments send the reports to a file, so the screen gets progress marks but no
  // "Searching" line. Tests of the screen output set the count to 1 before they run.
  ScanFixture() { options.fileArgCount = 2; }
  ~ScanFixture() { installConsole(std::move(previous)); }

  // Fills the rows from 0 in the order given, so the index in table.row(i) is the place in this
  // list and not the conference number: with {"44", ...}, {"300", ...} conference 300 is row 1.
  void conferences(std::initializer_list<std::pair<const char*, const char*>> rows) {
    std::size_t i = 0;
    for (auto [number, name] : rows) {
      table.row(i).number = number;
      table.row(i).name = name;
      ++i;
    }
  }
  // Appends the path after those already listed, so files are scanned in the order of the calls.
  // The path stays listed if the file is deleted afterwards, which is how a test gets a missing
  // file.
  std::string addFile(const std::string& name, const std::string& bytes) {
    std::string path = dir.file(name);
    writeFile(path, bytes);
    input.messageFiles[input.messageFileCount()] = path;
    return path;
  }
  // Reads the options only now: whether the status shows the "Searching" line, its colour and the
  // plan all follow from their values at this moment.
  void run() {
    ConsoleScanStatus status(console(), !options.toFile(), options.screenColor);
    scanMessageFiles(options, planRun(options), input, dates, table, store, scan, status);
  }
  // The store hands its texts out sorted, each different text once. Expected lists are therefore
  // in sorted order and not in the order of the messages.
  std::vector<std::string> texts() {
    std::vector<std::string> out;
    store.forEachInOrder([&](std::string_view t) { out.emplace_back(t); });
    return out;
  }
  // Joins the 25 rows, numbered from 1, with a bar after each. A search for "|text|" thus matches
  // only a row that holds that text and nothing more. It reads the console installed at the time,
  // which belongs to the fixture made last.
  std::string screenText() {
    std::string all;
    for (int r = 1; r <= 25; ++r) all += console().screen().trimmedRow(r) + "|";
    return all;
  }
  // Counts every period on the screen, so it gives the number of progress marks only where no
  // other text with a period is shown. The "Searching" line with its path would add to it.
  int dots() {
    int n = 0;
    for (char c : screenText()) n += c == '.';
    return n;
  }
};

Message message(std::uint16_t conference, std::vector<std::string> lines) {
  Message m;
  m.conference = conference;
  m.lines = std::move(lines);
  return m;
}

// A block of a list file (a board's conference message file): date at byte 10,
// three spaces and the flag at bytes 117 to 120.
std::string listBlock(const std::string& date, const std::string& markLine) {
  // Byte 121 and the space after it would read as conference 0x2001, or 8193. No test lists that
  // number: in list mode the conference comes from the file's name. The text is cut or filled to
  // 256 bytes, so a message takes 384 bytes, three whole blocks.
  std::string block(128, ' ');
  block.replace(10, date.size(), date);
  block[120] = '\xE1';
  block[121] = 1;
  std::string body = "hi there" + kLineEnd + markLine + kLineEnd;
  body.resize(256, ' ');
  return block + body;
}
}  // namespace

TEST(MessageScanner, CountsMessagesAndMarksPerConference) {
  ScanFixture f;
  // Conference 7 has no row here, so its message must raise no counter and leave no text.
  f.conferences({{"0", "Main"}, {"1", "Pascal"}, {"2", "Chat"}});
  MessageFile file;
  file.add(message(1, {"hi", mark::ezReader("Same quip")}))
      .add(message(2, {"hi", mark::qmailDeluxe("Other")}))
      .add(message(1, {"hi", mark::ezReader("Same quip")}))
      .add(message(7, {"not a conference", mark::ezReader("lost")}))
      .add(message(0, {"no mark at all"}))
      .add(message(2, {"* abcdP ProDoor"}));
  f.addFile("MESSAGES.DAT", file.bytes());
  f.run();
  EXPECT_EQ(f.table.row(0).counts[Counter::Messages], 1);
  EXPECT_EQ(f.table.row(1).counts[Counter::Messages], 2);
  // Both messages with "Same quip" raise the counter, while the store keeps the text once.
  // Counting and storing are separate steps.
  EXPECT_EQ(f.table.row(1).counts[Counter::EzReader], 2);
  EXPECT_EQ(f.table.row(2).counts[Counter::Messages], 2);
  EXPECT_EQ(f.table.row(2).counts[Counter::QMail], 1);
  // The letter P stands six bytes after the star in "* abcdP", and that place is what makes it a
  // ProDoor mark.
  EXPECT_EQ(f.table.row(2).counts[Counter::ProDoor], 1);
  EXPECT_EQ(f.texts(), (std::vector<std::string>{"* Other", "Same quip"}));
  // with a report file: progress marks, no "Searching" line
  EXPECT_EQ(f.dots(), 2);
  EXPECT_EQ(f.screenText().find("Searching"), std::string::npos);
}

TEST(MessageScanner, SearchingLineProgressMarksAndColourOnTheScreen) {
  ScanFixture f;
  f.options.fileArgCount = 1;
  f.conferences({{"0", "Main"}});
  // Three full chunks and 5 bytes make four reads; with the mark for the end that gives the five
  // periods behind "Quiplets" in the expected row. Another file size needs another number of
  // periods there.
  std::string path = f.addFile("MESSAGES.DAT", std::string(3 * kChunkSize + 5, ' '));
  f.run();
  const Screen& screen = console().screen();
  EXPECT_EQ(screen.trimmedRow(2), "Searching \"" + path + "\" for Quiplets.....");
  EXPECT_EQ(screen.cell(1, 2).attr, attr::kLightRedOnBlue);
}

namespace {
// The scan's status as a test records it.
struct RecordedStatus : ScanStatus {
  // Every call becomes one text with its kind in front, so a single list keeps the order across
  // the three kinds of call. The test below tells them apart by the words "file ", "marks " and
  // "walk ".
  std::vector<std::string> events;
  void fileStarted(std::string_view path) override { events.push_back("file " + std::string(path)); }
  void progressMarks(std::size_t count) override { events.push_back("marks " + std::to_string(count)); }
  void walkEnded(const WalkFigures& figures) override { events.push_back("walk " + walkClosingLine(figures)); }
};
}  // namespace

TEST(MessageScanner, TheStatusHearsOfEachFileInTurnWithItsMarksAndOfTheWalksEnd) {
  for (bool walk : {false, true}) {
    ScanFixture f;  // the reports go to a file: the console shows no "Searching" line, the status still hears
    f.options.scanBlocks = walk;
    f.conferences({{"1", "One"}});
    MessageFile file;
    file.add(message(1, {mark::ezReader("a quip")}));
    std::string small = f.addFile("A.DAT", file.bytes());
    // Forty chunks and 7 bytes make 41 reads and one end mark, the 42 expected below. The file is
    // all spaces, so the walk finds no block count and no later header in it and reports the whole
    // file as one damaged place.
    std::string large = f.addFile("B.DAT", std::string(40 * kChunkSize + 7, ' '));
    RecordedStatus status;
    scanMessageFiles(f.options, planRun(f.options), f.input, f.dates, f.table, f.store, f.scan, status);

    // Each file, then its marks: one per chunk and one for the end.
    std::vector<std::string> files;
    std::vector<std::size_t> marks;
    std::string closing;
    for (const std::string& event : status.events) {
      if (event.rfind("file ", 0) == 0) {
        files.push_back(event.substr(5));
        marks.push_back(0);
      } else if (event.rfind("marks ", 0) == 0) {
        // Marks before any file was announced would have nothing to belong to, and marks.back() on
        // an empty vector is undefined.
        ASSERT_FALSE(marks.empty()) << event;
        std::size_t count = std::stoul(event.substr(6));
        EXPECT_GT(count, 0u);
        // The scan may report several marks in one call, so the counts are added up. The number of
        // calls is left open; each call just has to carry at least one mark.
        marks.back() += count;
      } else {
        // Compares addresses, since two events could hold equal text. Only the last element of the
        // list may be the walk's end.
        EXPECT_EQ(&event, &status.events.back()) << "the walk's end comes last";
        closing = event;
      }
    }
    EXPECT_EQ(files, (std::vector<std::string>{small, large})) << walk;
    EXPECT_EQ(marks, (std::vector<std::size_t>{2, 42})) << walk;
    // Without the walk walkEnded is not called at all, so the text stays empty. With it the
    // figures cover both files: one message from the first, one damaged place from the second.
    EXPECT_EQ(closing, walk ? "walk 1 Messages Counted, 0 Inactive, 0 in Unlisted Conferences, 1 Damaged Places" : "")
        << walk;
    EXPECT_EQ(f.table.row(0).counts[Counter::EzReader], 1) << walk;
  }
}

TEST(MessageScanner, ProgressMarksAreOnePerReadOf10240BytesAndOneForTheEnd) {
  struct Case {
    std::size_t size;
    int dots;
  } cases[] = {{0, 1},
               {1, 2},
               {kChunkSize, 2},
               {kChunkSize + 1, 3},
               {64 * kChunkSize, 65},
               {64 * kChunkSize + 1, 66},
               {130 * kChunkSize - 1, 131}};
  for (const Case& c : cases) {
    ScanFixture f;
    f.addFile("M.DAT", std::string(c.size, 'x'));
    f.run();
    // With 131 marks the dots run over more than one screen row, which is why dots() adds up the
    // whole screen. The file holds only the letter x, so nothing else brings a period.
    EXPECT_EQ(f.dots(), c.dots) << c.size;
  }
}

TEST(MessageScanner, TheConferenceIsTheWhole16BitNumberUnderNumberValuesWrap) {
  ScanFixture f;
  // "-1" and 65535 are the same signed 16-bit value; 44 is 300's low byte.
  f.conferences({{"44", "Low byte"}, {"300", "High"}, {"-1", "Minus one"}, {"9999", "Top"}});
  // 300 is 0x012C and 556 is 0x022C. Both have the low byte 0x2C, which is 44, so a scan that
  // looked at one byte only would count them in row 0.
  MessageFile file;
  file.add(message(300, {mark::ezReader("q")}))
      .add(message(65535, {"x"}))
      .add(message(9999, {"x"}))
      .add(message(556, {"no row, though its low byte is 44"}));
  f.addFile("MESSAGES.DAT", file.bytes());
  f.run();
  EXPECT_EQ(f.table.row(0).counts[Counter::Messages], 0);
  EXPECT_EQ(f.table.row(1).counts[Counter::Messages], 1);
  EXPECT_EQ(f.table.row(1).counts[Counter::EzReader], 1);
  EXPECT_EQ(f.table.row(2).counts[Counter::Messages], 1);
  EXPECT_EQ(f.table.row(3).counts[Counter::Messages], 1);
}

TEST(MessageScanner, AFalseHeaderTakesTheTwoBytesAfterItsFlagAndZerosPastTheChunk) {
  // A flag on the chunk's last position reads conference 0; one before it
  // reads its last byte and a zero.
  struct Case {
    std::size_t flag;
    const char* expectedRow;
  } cases[] = {{kChunkSize - 1, "Zero"}, {kChunkSize - 2, "Seven"}, {kChunkSize - 3, "0x0107"}};
  for (const Case& c : cases) {
    ScanFixture f;
    f.conferences({{"0", "Zero"}, {"7", "Seven"}, {"263", "0x0107"}});
    std::string bytes(kChunkSize, 'x');
    bytes.replace(c.flag - 3, 3, "   ");
    bytes[c.flag] = '\xE1';
    if (c.flag + 1 < kChunkSize) bytes[c.flag + 1] = 7;
    if (c.flag + 2 < kChunkSize) bytes[c.flag + 2] = 1;
    // The second chunk is filled with y, so a read across the boundary would give a number with
    // 0x79 in it, which no row has, and the test would fail.
    f.addFile("M.DAT", bytes + std::string(kChunkSize, 'y'));
    f.run();
    for (std::size_t row = 0; row < 3; ++row) {
      // Each case must raise exactly one of the three rows, so a header counted twice or in the
      // wrong conference shows up too.
      bool expected = f.table.row(row).name == c.expectedRow;
      EXPECT_EQ(f.table.row(row).counts[Counter::Messages], expected ? 1 : 0) << c.flag << " row " << row;
    }
  }
}

TEST(MessageScanner, AMarkInTheNextChunkIsNotSeenAndAHeaderAtPositionZeroIs) {
  ScanFixture f;
  f.conferences({{"1", "One"}, {"2", "Two"}});
  MessageFile file;
  // The packet header and 78 text blocks, so the mark's line starts the next chunk.
  std::vector<std::string> lines;
  // 127 bytes and the line end fill one block exactly. A filler of another length would move every
  // later offset in this test.
  std::string filler(127, 'x');
  for (int i = 0; i < 78; ++i) lines.push_back(filler);
  lines.push_back(mark::ezReader("in the next chunk"));
  file.add(message(1, lines));
  // Packet header, message header and 78 text blocks are 80 × 128 = 10240 bytes, and the mark's
  // line takes one block more. The test stops here if the layout differs, because the cut below
  // would then fall in the wrong place.
  ASSERT_EQ(file.size(), kChunkSize + 128);
  file.padToBlock();
  std::string bytes = file.bytes().substr(0, kChunkSize);  // the split message's last block dropped
  MessageFile second;
  // The new header starts at byte 10240, so its three spaces and flag are found at 119 to 122 of
  // the second chunk. The 2 is its block count: the header itself and one block of text.
  bytes += MessageFile::header(message(2, {}), 2) + MessageFile::body({mark::ezReader("second")});
  f.addFile("MESSAGES.DAT", bytes);
  f.run();
  EXPECT_EQ(f.table.row(0).counts[Counter::Messages], 1);
  EXPECT_EQ(f.table.row(0).counts[Counter::EzReader], 0);
  EXPECT_EQ(f.table.row(1).counts[Counter::Messages], 1);
  EXPECT_EQ(f.table.row(1).counts[Counter::EzReader], 1);
  EXPECT_EQ(f.texts(), std::vector<std::string>{"second"});
}

TEST(MessageScanner, AMarkSplitByTheChunkBoundaryIsCountedWithItsTextCut) {
  ScanFixture f;
  f.conferences({{"1", "One"}});
  MessageFile file;
  std::string line = mark::ezReader("split by the boundary");
  // The two 128s are the packet header and the message header in front of this body. Subtracting
  // them turns a place in the file into a length of the body.
  std::string body(kChunkSize - 128 - 128 - 12, 'x');  // the mark starts 12 bytes before the boundary
  body += kLineEnd + line + kLineEnd;
  Message m = message(1, {});
  // The raw body goes in byte for byte in place of lines, which keeps the mark at the computed
  // distance from the boundary.
  m.rawBody = body;
  file.add(m);
  f.addFile("MESSAGES.DAT", file.bytes());
  f.run();
  // Counting needs only the start of the mark, which lies in the first chunk. Taking the text
  // needs the text itself within the same chunk.
  EXPECT_EQ(f.table.row(0).counts[Counter::EzReader], 1);
  EXPECT_EQ(f.store.size(), 0u);  // its text starts past the chunk's end
}

TEST(MessageScanner, BlockCountsOf1000OrMoreHideTheHeader) {
  ScanFixture f;
  f.conferences({{"1", "One"}});
  Message big = message(1, {mark::ezReader("hidden")});
  // The count field is bytes 116 to 121 and the flag byte 122. "999" leaves 119 to 121 blank, but
  // "1000" puts a digit in 119, so the flag no longer stands behind three spaces.
  big.blockCountOverride = 1000;
  MessageFile file;
  file.add(big).add(message(1, {mark::ezReader("seen")}));
  f.addFile("MESSAGES.DAT", file.bytes());
  f.run();
  EXPECT_EQ(f.table.row(0).counts[Counter::Messages], 1);
  // The big message's mark is not stored either: the chunk scan looks for a mark only after a
  // header it has recognised.
  EXPECT_EQ(f.texts(), std::vector<std::string>{"seen"});
}

TEST(MessageScanner, ThreeSpacesAndSharpSInTextAreTakenForAHeader) {
  ScanFixture f;
  // Row 1 exists just to catch the false header, whose number is made of the two text bytes behind
  // its flag.
  f.conferences({{"1", "One"}, {"8280", "X"}});
  MessageFile file;
  // "Stra\xE1e" ends the mark search; "   \xE1X " in the text is a header of
  // conference 'X' and ' ' (0x2058, 8280).
  file.add(message(1, {"Stra\xE1"
                       "e",
                       mark::ezReader("never seen")}))
      .add(message(1, {"see   \xE1X here", mark::ezReader("after flag")}));
  // The literal above is split after \xE1 because a hex escape takes in every hex digit that
  // follows, and the letter e is one.
  f.addFile("MESSAGES.DAT", file.bytes());
  f.run();
  // Both real headers are counted for conference 1, but neither mark is: the first search ends at
  // the sharp s, and the second message's mark falls to the false header in its text.
  EXPECT_EQ(f.table.row(0).counts[Counter::Messages], 2);
  EXPECT_EQ(f.table.row(0).counts[Counter::EzReader], 0);
  EXPECT_EQ(f.table.row(1).counts[Counter::Messages], 1);
  EXPECT_EQ(f.table.row(1).counts[Counter::EzReader], 1);
  EXPECT_EQ(f.texts(), std::vector<std::string>{"after flag"});
}

TEST(MessageScanner, NetworkModeTakesTheConferenceFromTheMessageNumberField) {
  ScanFixture f;
  f.options.qNetPacket = true;
  f.conferences({{"12", "Net twelve"}, {"3", "Low byte"}});
  // The header's own conference bytes say 3 while the number field says 12. Row 1 stands for 3 and
  // has to stay at 0 to show that those bytes are ignored here.
  Message a = message(3, {mark::ezReader("net quip")});
  a.number = "12";
  Message b = message(3, {mark::ezReader("not a message")});
  b.number = "12";
  // The flag and the number of this header are good, so the date alone keeps it from being
  // counted. Its mark goes uncounted with it, as the mark total of 2 shows.
  b.date = "xx-01-94";  // header byte 8 not a digit
  MessageFile file;
  file.add(a).add(b);
  // A header at position 0 of the second chunk.
  file.raw(std::string(kChunkSize - file.size(), ' '));
  // In this mode the conference stands in front of the flag, at the start of the header. Position
  // 0 is the earliest place in a chunk where a whole header, number included, can lie.
  file.add(a);
  f.addFile("MESSAGES.DAT", file.bytes());
  f.run();
  EXPECT_EQ(f.table.row(0).counts[Counter::Messages], 2);
  EXPECT_EQ(f.table.row(0).counts[Counter::EzReader], 2);
  EXPECT_EQ(f.table.row(1).counts[Counter::Messages], 0);
}

TEST(MessageScanner, ListModeMatchesTheFileBaseNameAndFiltersByDate) {
  ScanFixture f;
  f.input.listMode = true;
  f.options.cumulativeData = true;
  // The date filter works only when the cumulative history file exists, so the test writes one.
  // The second half of the test leaves it out.
  f.options.saveFileName = f.dir.file("quiplets.sav");
  f.options.saveFileSet = true;
  writeFile(f.dir.file("quiplets.sav"), "history\r\n");
  // The fields are month, day and year, with the year counted from 1900.
  f.dates.dateFilter = {true, 12, 22, 126};  // 22 December 2026
  f.conferences({{"5", "PASCAL"}, {"6", "pascal"}});
  std::string bytes(128, ' ');
  // One block of spaces stands in front of the first message, as the first block of the file.
  bytes += listBlock("12-21-26", mark::ezReader("day before"));
  bytes += listBlock("12-22-26", mark::ezReader("same day"));
  bytes += listBlock("01-01-27", mark::ezReader("later"));
  // Two-digit years are placed in a century before they are compared: 95 is 1995 and falls before
  // the filter's date, while 27 is 2027 and falls after it. Compared as bare numbers, 95 would
  // count as later than 26.
  bytes += listBlock("05-05-95", mark::ezReader("last century"));
  bytes += listBlock("11-30-26", mark::ezReader("month before"));
  f.addFile("PASCAL.MSG", bytes);
  f.addFile("MISSING.MSG", "");
  // The file is created and deleted again so that its path remains in the list. The scan then
  // reports it on stderr and the run does not end.
  std::remove(f.dir.file("MISSING.MSG").c_str());
  testing::internal::CaptureStderr();
  f.run();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "\a\nCould not find \"" + f.dir.file("MISSING.MSG") + "\": No such file or directory\n");
  // The filter's own day is included: 12-22-26 and 01-01-27 count, the other three do not. The row
  // that differs from the file's base name in case stays at 0.
  EXPECT_EQ(f.table.row(0).counts[Counter::Messages], 2);
  EXPECT_EQ(f.table.row(1).counts[Counter::Messages], 0);
  EXPECT_EQ(f.texts(), (std::vector<std::string>{"later", "same day"}));

  // Without the history file every message counts.
  ScanFixture g;
  g.input.listMode = true;
  g.options.cumulativeData = true;
  g.options.saveFileName = g.dir.file("quiplets.sav");
  g.options.saveFileSet = true;
  g.dates.dateFilter = {true, 12, 22, 126};
  g.conferences({{"5", "PASCAL"}});
  g.addFile("PASCAL.MSG", bytes);
  g.run();
  // All five messages count here although the date filter is set, since this fixture's directory
  // has no history file.
  EXPECT_EQ(g.table.row(0).counts[Counter::Messages], 5);
}

TEST(MessageScanner, AMissingFileEndsTheRunOutsideListMode) {
  ScanFixture f;
  f.input.messageFiles[0] = f.dir.file("messages.dat");
  testing::internal::CaptureStderr();
  // Stays at -1 if the run ends without RunEnd, so that an ordinary return cannot pass for status
  // 1.
  int status = -1;
  try {
    f.run();
  } catch (const RunEnd& end) {
    status = end.status;
  }
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_EQ(err, "\a\nCould not find \"" + f.dir.file("messages.dat") + "\": No such file or directory\n");
}

TEST(MessageScanner, KeepsTheTimeStampOfTheLastFileOpened) {
  ScanFixture f;
  f.input.listMode = true;
  f.conferences({{"1", "A"}, {"2", "B"}});
  // The time is set after the file is written, because writing would replace it with the current
  // time.
  setModificationTime(f.addFile("A.MSG", ""), 800000000);
  setModificationTime(f.addFile("B.MSG", ""), 900000000);
  f.run();
  EXPECT_EQ(f.scan.lastInputTime, 900000000);
  // An empty file gives only the mark for its end, so two files give two.
  EXPECT_EQ(f.dots(), 2);
}

TEST(MessageScanner, UsageOnlyCountsMarksWithoutStoringTexts) {
  ScanFixture f;
  f.options.usageOnly = true;
  f.conferences({{"1", "One"}});
  MessageFile file;
  file.add(message(1, {mark::ezReader("q")}));
  f.addFile("MESSAGES.DAT", file.bytes());
  f.run();
  EXPECT_EQ(f.table.row(0).counts[Counter::EzReader], 1);
  EXPECT_EQ(f.store.size(), 0u);
}

namespace {
// Random bytes rich in the bytes the scan looks for: flags behind spaces,
// mark starts, mark letters and line ends.
std::string noisyBytes(std::size_t size, unsigned seed) {
  // The single zero byte is built with a count, because a plain "\0" literal would be taken as an
  // empty string.
  static const std::string pieces[] = {"   \xE1",
                                       "\xE1",
                                       "\xFE",
                                       "*",
                                       "-",
                                       "->",
                                       "\xE3",
                                       " ",
                                       "  ",
                                       "Q",
                                       "D",
                                       "e",
                                       "E",
                                       "Z",
                                       "P",
                                       "w",
                                       "M",
                                       "N",
                                       "l",
                                       "#",
                                       ":",
                                       std::string(1, '\0'),
                                       "\xFE EZ 1.20 \xFE ",
                                       "* QDeLuxe #1 * ",
                                       "-> RelayMail ",
                                       "* QN",
                                       "abc"};
  // The standard fixes the sequence mt19937 gives for a seed, so a failing seed brings back the
  // same bytes on every run.
  std::mt19937 random(seed);
  std::string out;
  while (out.size() < size) {
    if (random() % 3 == 0) {
      out.push_back(static_cast<char>(random() & 0xFF));
    } else {
      out += pieces[random() % std::size(pieces)];
    }
  }
  // The last piece may run past the wanted size and is cut, so the result has exactly `size`
  // bytes.
  out.resize(size);
  return out;
}

struct ScanResult {
  std::vector<std::int32_t> counters;
  std::vector<std::string> texts;
  bool operator==(const ScanResult&) const = default;
};

// Lays the counters of the first four rows one after another in the order of kAllCounters, so a
// counter's index is row times the number of counters plus its place in that list.
ScanResult countsOf(ScanFixture& f) {
  ScanResult c;
  for (std::size_t i = 0; i < 4; ++i) {
    for (Counter counter : kAllCounters) c.counters.push_back(f.table.row(i).counts[counter]);
  }
  c.texts = f.texts();
  return c;
}
}  // namespace

TEST(MessageScanner, AFileScansAsItsChunksScannedOneByOne) {
  // Large reads are taken apart into 10240-byte chunks: the counts and texts
  // of the whole file equal those of its chunks scanned as separate files.
  std::string bytes = noisyBytes(150 * kChunkSize + 777, 7);
  // The rows of flags followed by two spaces, "* ", "E " and "\xFE ".
  auto setUp = [](ScanFixture& f) {
    // The numbers are the two bytes after a flag, low byte first: two spaces are 0x2020, or 8224,
    // and a star and a space are 0x202A, or 8234. Pairs that the noise often produces give the
    // false headers rows to be counted in.
    f.conferences({{"8224", "Spaces"}, {"8234", "Star"}, {"8261", "E"}, {"8446", "Square"}});
  };
  ScanFixture whole;
  setUp(whole);
  whole.addFile("ALL.DAT", bytes);
  whole.run();

  ScanFixture pieces;
  setUp(pieces);
  // Cuts at the same multiples of 10240 as the scan does, with the last 777 bytes as a file of
  // their own, 151 files in all. Equal results show that nothing found in one chunk carries over
  // into the next.
  for (std::size_t i = 0, n = 0; i < bytes.size(); i += kChunkSize, ++n) {
    pieces.addFile("P" + std::to_string(n) + ".DAT", bytes.substr(i, kChunkSize));
  }
  pieces.run();
  ScanResult a = countsOf(whole);
  ScanResult b = countsOf(pieces);
  EXPECT_EQ(a.counters, b.counters);
  EXPECT_EQ(a.texts, b.texts);
  // The four indices lie nine apart, which is the same counter in each of the four rows as long as
  // kAllCounters has nine entries. This and the next check keep two empty results from passing as
  // equal.
  EXPECT_GT(a.counters[8] + a.counters[17] + a.counters[26] + a.counters[35], 100);
  EXPECT_GT(a.texts.size(), 10u);
}

TEST(MessageScanner, AFifoIsRefusedAtOnceAndInListModeSkipped) {
  // A FIFO that nobody writes to would hold the open for good: it is refused
  // as no regular file, outside list mode ending the run and in a list
  // skipped like a missing file, with the files after it scanned.
  ScanFixture alone;
  std::string fifo = alone.dir.file("PIPE.DAT");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The path is entered directly, because addFile would open the FIFO for writing and wait for a
  // reader.
  alone.input.messageFiles[0] = fifo;
  testing::internal::CaptureStderr();
  int status = -1;
  try {
    alone.run();
  } catch (const RunEnd& end) {
    status = end.status;
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "\a\nCould not find \"" + fifo + "\": Invalid argument\n");
  EXPECT_EQ(status, 1);

  ScanFixture list;
  list.input.listMode = true;
  list.conferences({{"1", "PIPE"}, {"2", "B"}});
  std::string listed = list.dir.file("PIPE.MSG");
  ASSERT_EQ(::mkfifo(listed.c_str(), 0600), 0);
  list.input.messageFiles[0] = listed;
  // Listed after the FIFO, so its text in the store shows that the scan went on.
  list.addFile("B.MSG", listBlock("01-15-94", mark::qmailDeluxe("After the pipe")));
  testing::internal::CaptureStderr();
  list.run();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "\a\nCould not find \"" + listed + "\": Invalid argument\n");
  EXPECT_EQ(list.texts(), std::vector<std::string>{"* After the pipe"});
}

TEST(MessageScanner, TheLineStartSearchFindsWhatAByteByByteLookFinds) {
  ByteSet set;
  for (int c : {0xFE, int{'*'}, int{'-'}, int{'~'}}) set.add(static_cast<unsigned char>(c));
  // Runs every comparison twice, with the widest search the processor offers and without AVX2,
  // since the two take different paths through the same bytes.
  for (bool withoutAvx2 : {false, true}) {
    searchWithoutAvx2ForTest(withoutAvx2);
    for (unsigned seed = 1; seed <= 10; ++seed) {
      std::string text = noisyBytes(3000, seed);
      const auto* data = reinterpret_cast<const unsigned char*>(text.data());
      // The step of 61 shares no factor with 32, so the starts pass through every alignment within
      // a 32-byte vector. The ends lie just below and above one vector, at two, and just short of
      // three, where whole vectors and a remainder meet.
      for (std::size_t from = 0; from < text.size(); from += 61) {
        for (std::size_t end : {from + 1, from + 31, from + 33, from + 64, from + 95, text.size()}) {
          if (end > text.size()) continue;
          for (std::size_t most : {std::size_t{1}, std::size_t{3}, std::size_t{1000}}) {
            std::vector<std::uint32_t> expected;
            for (std::size_t p = from; p < end && expected.size() < most; ++p) {
              // The byte before a place decides whether a line starts there, so for a start above
              // 0 the search has to look one byte in front of its range. Only place 0 has nothing
              // before it and counts by itself.
              bool after = p == 0 || data[p - 1] == 0xE3 || data[p - 1] == ' ' || data[p - 1] == '\t';
              if (set.has(data[p]) && after) expected.push_back(static_cast<std::uint32_t>(p));
            }
            // The search writes into this buffer and gets `most` as its limit, so the buffer has
            // to be that long beforehand. The number it returns then cuts the vector to what was
            // found.
            std::vector<std::uint32_t> found(most);
            found.resize(findLineStartsOf(data, from, end, set, found.data(), most));
            ASSERT_EQ(found, expected) << seed << " " << from << " " << end << " " << most;
          }
        }
      }
    }
  }
  // The switch stays as it was last set, so the full search is put back for the tests that follow.
  searchWithoutAvx2ForTest(false);
}

TEST(MessageScanner, CandidateSearchesPassNoPlaceThatAByteByByteLookWouldStopAt) {
  // With the processor's widest searches, and with SSE2 alone.
  for (bool withoutAvx2 : {false, true}) {
    searchWithoutAvx2ForTest(withoutAvx2);
    for (unsigned seed = 1; seed <= 20; ++seed) {
      std::string bytes = noisyBytes(kChunkSize, seed);
      ChunkView chunk{reinterpret_cast<const unsigned char*>(bytes.data())};
      // A step of 37 also shares no factor with 32 and so tries every alignment of the start.
      for (std::size_t from = 0; from < kChunkSize; from += 37) {
        // The first place where a pattern holds; near the end, where the
        // patterns look past the chunk, a byte that can start a mark may stop
        // the search too.
        std::size_t mark = from;
        while (mark < kChunkSize && classifyMark(chunk, mark) == MarkClass::None) ++mark;
        std::size_t found = nextMarkCandidate(chunk, from);
        // Stopping too early only costs a further test of the place, but passing a real mark would
        // lose it. So the candidate may lie before the mark and never behind it; with no mark
        // left, the limit is kChunkSize.
        ASSERT_LE(found, mark) << seed << " " << from;
        if (found < mark) {
          EXPECT_TRUE(canStartMark(chunk.at(static_cast<std::ptrdiff_t>(found)), MarkStarts::WithFlag) &&
                      found + 40 > kChunkSize)
              << seed << " " << from << " " << found;
        }
        // A flag needs three spaces in front of it within the chunk, so place 3 is the first
        // possible one, and the loop may look three bytes back without leaving the chunk.
        std::size_t flag = from < 3 ? 3 : from;
        while (flag < kChunkSize && !(chunk.at(flag) == 0xE1 && chunk.at(flag - 1) == ' ' &&
                                      chunk.at(flag - 2) == ' ' && chunk.at(flag - 3) == ' ')) {
          ++flag;
        }
        // This search has to be exact, unlike the one for marks: it returns the first flag behind
        // three spaces, or kChunkSize when there is none.
        ASSERT_EQ(nextHeaderFlag(chunk, from), flag) << seed << " " << from;
      }
    }
  }
  searchWithoutAvx2ForTest(false);
}

TEST(MessageScanner, TruncatedAndRandomFilesScanWithinTheirBytes) {
  ScanFixture f;
  f.options.qNetPacket = false;
  f.conferences({{"1", "One"}});
  MessageFile file;
  file.add(message(1, {"text", mark::ezReader("complete")})).add(message(1, {"text", mark::ezReader("cut off here")}));
  // Leaves 20 bytes of the last block. "text" and its line end take 5 of them, and the 15 left of
  // the mark's line reach just as far as "cut".
  std::string truncated = file.bytes().substr(0, file.size() - 128 + 20);
  f.addFile("CUT.DAT", truncated);
  f.addFile("RANDOM.DAT", noisyBytes(3 * kChunkSize + 5, 99));
  f.run();
  // Two messages are certain from the cut file. The random file may hold byte runs that count as
  // further headers of conference 1, so only a lower bound can be given.
  EXPECT_GE(f.table.row(0).counts[Counter::Messages], 2);
  std::vector<std::string> texts = f.texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "complete"), texts.end());
  // the zeros after the file end the cut text
  EXPECT_NE(std::find(texts.begin(), texts.end(), "cut"), texts.end());
}

namespace {
// The scan as the driver runs it: running out of memory aborts the run.
int scanExpectingEnd(ScanFixture& f) {
  // The abort throws RunEnd from inside the inner handler. An exception thrown in a handler is not
  // caught by the handlers beside it, so a second try has to stand around the first.
  try {
    try {
      f.run();
    } catch (const ScanOutOfMemory&) {
      abortForLackOfMemory(f.options, f.input, f.output);
    }
  } catch (const RunEnd& end) {
    return end.status;
  }
  // Reached when the scan did not run out of memory after all; the tests expect 1, so they fail on
  // it.
  return -1;
}
const char* const kMemoryMessage = "\a\n\n\n\n\t      *** Insufficient Memory, Quiplets v1.05 Aborted ***";

// A packet's files as extraction leaves them (messages.dat, control.dat) and
// a report file staged over one of an earlier run, for a scan that runs out
// of memory; the message file's path.
std::string unpackedPacketWithReport(ScanFixture& f, const char* extension) {
  f.input.extension = extension;
  f.input.unpacked = true;
  f.conferences({{"1", "One"}});
  MessageFile file;
  file.add(message(1, {mark::ezReader("no room")}));
  std::string messages = f.addFile("messages.dat", file.bytes());
  f.input.controlPath = f.dir.file("control.dat");
  writeFile(f.dir.file("control.dat"), "x");
  f.options.outputFileName = f.dir.file("REPORT.TXT");
  // The older report stands in place before the new one is staged, so a test can tell whether the
  // abort left it alone.
  writeFile(f.dir.file("REPORT.TXT"), "yesterday\r\n");
  EXPECT_TRUE(f.output.report.create(f.options.outputFileName.view()));
  EXPECT_TRUE(f.output.reportFile.open(f.output.report, TextOutputFile::Mode::Truncate));
  // Something has been written before the scan starts, so there is a partial report for the abort
  // to drop.
  f.output.reportFile.write("partial\n");
  return messages;
}
}  // namespace

TEST(MessageScanner, RunningOutOfMemoryForAPacketDeletesItsFilesAndEnds) {
  ScanFixture f;
  f.options.extractControlDat = true;
  std::string messages = unpackedPacketWithReport(f, ".QWK");
  // With no bytes allowed, the first text to be stored already fails, and one message with a mark
  // is enough to bring the abort about.
  f.store.limitBytesForTest(0);
  testing::internal::CaptureStderr();
  int status = scanExpectingEnd(f);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), kMemoryMessage);
  EXPECT_EQ(status, 1);
  EXPECT_FALSE(pathExists(messages));
  EXPECT_FALSE(pathExists(f.dir.file("control.dat")));
  // The report being written is dropped; the one of the run before stays.
  EXPECT_EQ(readFile(f.dir.file("REPORT.TXT")), "yesterday\r\n");
  EXPECT_FALSE(f.output.reportFile.isOpen());
  EXPECT_FALSE(f.output.report.isOpen());
}

TEST(MessageScanner, TheMemoryGuardAbortsAsAFailedAllocationDoesAndNetworkModeKeepsTheControlFile) {
  for (bool networkMode : {false, true}) {
    ScanFixture f;
    // This option alone decides whether the abort keeps control.dat; the message file is deleted
    // in both cases.
    f.options.readQwikmailCfg = networkMode;
    std::string messages = unpackedPacketWithReport(f, ".qwk");
    // Less than the smallest reserve when the run begins.
    setMemoryProbe([] { return std::uint64_t{8} << 20; });
    testing::internal::CaptureStderr();
    int status = scanExpectingEnd(f);
    // An empty function takes the test's probe out again, before the checks and before later tests
    // scan with it.
    setMemoryProbe({});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), kMemoryMessage);
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(pathExists(messages));
    EXPECT_EQ(pathExists(f.dir.file("control.dat")), networkMode);
    EXPECT_EQ(readFile(f.dir.file("REPORT.TXT")), "yesterday\r\n");
  }
}

TEST(MessageScanner, RunningOutOfMemoryOnAMessageFilePausesAndDeletesNothing) {
  ScanFixture f;
  // The file was named directly and not unpacked from a packet, so the abort must leave it in
  // place.
  f.input.extension = ".dat";
  // With the reports on the screen the abort waits for a key, so the user can read the message.
  // The packet tests above report to a file.
  f.options.fileArgCount = 1;
  f.conferences({{"1", "One"}});
  MessageFile file;
  file.add(message(1, {mark::ezReader("no room")}));
  std::string messages = f.addFile("MESSAGES.DAT", file.bytes());
  f.store.limitBytesForTest(0);
  // Sets a colour other than the normal one, so the last check shows that the abort puts the
  // normal one back.
  console().setTextAttribute(attr::kLightRedOnBlue);
  testing::internal::CaptureStderr();
  int status = scanExpectingEnd(f);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), kMemoryMessage);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(pathExists(messages));
  EXPECT_EQ(console().screen().trimmedRow(25), "Press any key to continue...");
  // The cast relies on the test console having ScriptedKeys as its keyboard. Exactly one key is
  // taken for the pause.
  EXPECT_EQ(static_cast<ScriptedKeys&>(console().keys()).readCount(), 1);
  EXPECT_EQ(console().screen().attribute(), console().screen().normalAttribute());
}

namespace {
std::string realData(const std::string& name) {
  // The path starts at the source directory given by the build, so the tests do not depend on the
  // directory they are started in.
  return readFile(std::string(QUIPLETS_SOURCE_DIR) + "/tests/data/realdata/" + name);
}
}  // namespace

TEST(MessageScannerOnRealPackets, PacketsOfOtherBoardsCountTheirMessages) {
  ScanFixture f;
  f.conferences({{"0", "Main"}, {"1", "Second"}, {"5", "Five"}});
  f.addFile("PCB.DAT", realData("icyboard-pcboard/messages.dat"));
  f.addFile("MULTI.DAT", realData("qwknet-multicnf/MESSAGES.DAT"));
  f.run();
  EXPECT_EQ(f.table.row(0).counts[Counter::Messages], 2);
  EXPECT_EQ(f.table.row(1).counts[Counter::Messages], 2);
  EXPECT_EQ(f.table.row(2).counts[Counter::Messages], 0);
  // Two files, each within a single chunk, with two marks apiece.
  EXPECT_EQ(f.dots(), 4);
}

TEST(MessageScannerOnRealPackets, NetworkModeReadsTheConferenceFromTheMessageNumber) {
  ScanFixture f;
  f.options.qNetPacket = true;
  f.conferences({{"0", "Main"}, {"5", "Five"}});
  f.addFile("PCB.DAT", realData("icyboard-pcboard/messages.dat"));
  f.run();
  EXPECT_EQ(f.table.row(0).counts[Counter::Messages], 0);
  EXPECT_EQ(f.table.row(1).counts[Counter::Messages], 1);  // header bytes 1-3 are "5  "
}

TEST(MessageScannerOnRealPackets, RightAlignedBlockCountsHideEveryHeader) {
  // ViSiON/3 writes "     2" in bytes 116-121: no flag stands behind three spaces.
  ScanFixture f;
  f.conferences({{"1", "General"}});
  f.addFile("V3.DAT", realData("vision3-qwk/MESSAGES.DAT"));
  f.addFile("V3.MSG", realData("vision3-truncated-rep/VISION3.MSG"));
  f.run();
  // The same V3.DAT gives its messages to the walk by block counts further down, which reads the
  // count from any place in its field.
  EXPECT_EQ(f.table.row(0).counts[Counter::Messages], 0);
  EXPECT_EQ(f.dots(), 4);
}

TEST(MessageScanner, TheNetworkTagOfTheHeaderIsTestedLikeAnyStar) {
  ScanFixture f;
  f.conferences({{"1", "One"}});
  Message m = message(1, {"abcdeProDoor-like text", mark::ezReader("never reached")});
  m.tag = '*';  // header byte 127; the body's sixth byte is its b6
  MessageFile file;
  file.add(m);
  f.addFile("MESSAGES.DAT", file.bytes());
  f.run();
  EXPECT_EQ(f.table.row(0).counts[Counter::ProDoor], 1);
  // The star in the header comes first and ends the search for this message, so the real mark on
  // the next line is not reached.
  EXPECT_EQ(f.table.row(0).counts[Counter::EzReader], 0);
}

// ---- The walk by block counts (--blocks, --programs)

TEST(MessageScannerWalk, RealPacketsOfTodayCountEveryMessageAndTheLineSaysSo) {
  // ViSiON/3's right-aligned counts, PCBoard's and QWK.NET's left-aligned
  // ones, and a reply packet of five bytes.
  ScanFixture f;
  f.options.scanBlocks = true;
  f.conferences({{"0", "Main"}, {"1", "General"}});
  f.addFile("V3.DAT", realData("vision3-qwk/MESSAGES.DAT"));
  f.addFile("PCB.DAT", realData("icyboard-pcboard/messages.dat"));
  f.addFile("MULTI.DAT", realData("qwknet-multicnf/MESSAGES.DAT"));
  f.addFile("V3.MSG", realData("vision3-truncated-rep/VISION3.MSG"));
  f.run();
  EXPECT_EQ(f.table.row(0).counts[Counter::Messages], 2);
  // The chunk scan finds two of these four, in PCB.DAT and MULTI.DAT. The other two are V3.DAT's,
  // as the five bytes of V3.MSG are too few for a message.
  EXPECT_EQ(f.table.row(1).counts[Counter::Messages], 4);
  EXPECT_TRUE(f.scan.walked);
  EXPECT_EQ(f.scan.walk.counted, 6);
  EXPECT_EQ(f.scan.walk.met(), 6);
  // The progress marks of the chunk scan: one per 10240 bytes and one for the end.
  EXPECT_EQ(f.dots(), 8);
  // The bars on both sides come from screenText and require the closing line to fill a screen row
  // alone.
  EXPECT_NE(f.screenText().find("|6 Messages Counted, 0 Inactive, 0 in Unlisted Conferences, 0 Damaged Places|"),
            std::string::npos)
      << f.screenText();
}

TEST(MessageScannerWalk, ProgramsImpliesTheWalkAndTakesTheCensusByScanRow) {
  ScanFixture f;
  // scanBlocks stays unset. The right-aligned count below hides its header from the chunk scan, so
  // the message counted in row 1 shows that the walk ran anyway.
  f.options.programCensus = true;
  f.options.usageOnly = true;  // counted, no text stored
  f.conferences({{"5", "Five"}, {"300", "Wide"}});
  MessageFile file;
  Message right = message(300, {"hi", " * OLX 2.2 * tagline", " * PostLink(tm) v1.06  X (#1) : RelayNet(tm)"});
  right.rightAligned = true;
  file.add(right).add(message(5, {"no mark"}));
  f.addFile("MESSAGES.DAT", file.bytes());
  f.run();
  EXPECT_EQ(f.table.row(1).counts[Counter::Messages], 1);
  // The scan notes in each row its place in the table, and programCensusOf is given the table
  // together with the figures to bring the two together.
  EXPECT_EQ(f.table.row(0).scanRow, 0);
  EXPECT_EQ(f.table.row(1).scanRow, 1);
  EXPECT_EQ(f.scan.programs.messages(), 2);
  ProgramCensus census = programCensusOf(f.table, f.scan.programs);
  ASSERT_EQ(census.conferences.size(), 2u);
  EXPECT_EQ(census.conferences[1].programs[0].name.view(), "OLX");
  EXPECT_EQ(census.conferences[0].programs[0].name.view(), "(no mark)");
  // The PostLink line is kept in a list apart from the reader's mark, so one message can give both
  // OLX and a relay tag.
  ASSERT_EQ(census.relayTags.size(), 1u);
  EXPECT_EQ(census.relayTags[0].name.view(), "PostLink");
  EXPECT_TRUE(f.texts().empty());
}

TEST(MessageScannerWalk, ListModeKeepsItsChunkScan) {
  ScanFixture f;
  f.input.listMode = true;
  // Both options that would bring on the walk are set, and list mode overrules both.
  f.options.scanBlocks = true;
  f.options.programCensus = true;
  f.conferences({{"1", "BOARD"}});
  f.addFile("BOARD.MSG", listBlock("01-15-94", mark::ezReader("listed")));
  f.run();
  EXPECT_FALSE(f.scan.walked);
  EXPECT_EQ(f.table.row(0).counts[Counter::Messages], 1);
  EXPECT_EQ(f.texts(), std::vector<std::string>{"listed"});
  EXPECT_EQ(f.screenText().find("Messages Counted"), std::string::npos);
}

namespace {
// A watcher that, at the first progress marks, makes the file shorter or longer.
class ChangingStatus : public ScanStatus {
 public:
  ChangingStatus(std::string path, bool shrink) : path_(std::move(path)), shrink_(shrink) {}
  void fileStarted(std::string_view) override {}
  void progressMarks(std::size_t) override {
    // Changes the file once only, at the first marks, when the scan has begun and part of this
    // long file is still to be read.
    if (changed_) return;
    changed_ = true;
    if (shrink_) {
      // One million bytes is far below the five million the file starts with, so the end falls
      // well inside it.
      EXPECT_EQ(::truncate(path_.c_str(), 1'000'000), 0);
    } else {
      int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND);
      ASSERT_GE(fd, 0);
      std::string more(1'000'000, ' ');
      EXPECT_EQ(::write(fd, more.data(), more.size()), static_cast<ssize_t>(more.size()));
      ::close(fd);
    }
  }
  void walkEnded(const WalkFigures&) override {}

 private:
  std::string path_;
  bool shrink_;
  bool changed_ = false;
};
}  // namespace

TEST(MessageScanner, AFileThatShrinksOrGrowsDuringTheScanEndsTheRun) {
  MessageFile file;
  for (int i = 0; i < 20000; ++i) {
    // Each message takes a header block and one text block, so 20000 of them and the packet header
    // make 5,120,128 bytes.
    file.add(message(1, {"Some text of the message", "and more of it", mark::ezReader("quip " + std::to_string(i))}));
  }
  const std::string bytes = file.bytes();
  ASSERT_GT(bytes.size(), 5'000'000u);
  for (bool walk : {false, true}) {
    for (unsigned threads : {1u, 4u}) {
      for (bool shrink : {true, false}) {
        // A new fixture writes the file afresh for each of the eight runs, as the one before has
        // changed its length.
        ScanFixture f;
        f.options.scanBlocks = walk;
        f.conferences({{"1", "One"}});
        std::string path = f.addFile("MESSAGES.DAT", bytes);
        ChangingStatus status(path, shrink);
        setScanThreadsForTest(threads);
        testing::internal::CaptureStderr();
        int ended = -1;
        try {
          scanMessageFiles(f.options, planRun(f.options), f.input, f.dates, f.table, f.store, f.scan, status);
        } catch (const RunEnd& end) {
          ended = end.status;
        }
        // Zero takes the test's thread number back, and comes before the checks so that a failing
        // one leaves nothing set.
        setScanThreadsForTest(0);
        // A longer file ends the run just as a shorter one does, although the bytes it had at the
        // start are all still there.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "\a\n\"" + path + "\" changed during the scan\n")
            << "walk " << walk << ", threads " << threads << ", shrink " << shrink;
        EXPECT_EQ(ended, 1);
      }
    }
  }
}
