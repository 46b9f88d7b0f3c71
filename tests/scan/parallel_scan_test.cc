// The scan on several threads gives what the scan in one thread gives: the
// rows' counts, the stored quiplets, the progress marks, the walk's figures
// and the census, on files of many stretches whose messages, marks and damage
// fall across the stretches' edges.

#include "scan/parallel_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/console_scan_status.h"
#include "app/run_plan.h"
#include "console/console.h"
#include "scan/message_scanner.h"
#include "scan/message_source.h"
#include "support/fixtures.h"

namespace {

// What a scan leaves that a user can see.
struct Outcome {
  std::vector<std::vector<std::int32_t>> counts;  // the used rows' nine counters
  std::vector<std::string> texts;
  std::string screen;
  std::string walk;
  std::vector<std::string> programs;
  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* out) {
  *out << o.texts.size() << " texts, screen " << o.screen.size() << " bytes, walk \"" << o.walk << "\"";
}

// One board: its conference rows and its message files.
struct Board {
  std::vector<std::pair<std::string, std::string>> rows;  // number, name
  std::vector<std::string> files;
  bool listMode = false;
  bool networkMode = false;
  bool walk = false;
  bool census = false;
};

Outcome scanOn(unsigned threads, const Board& board) {
  ScratchDir dir;
  Options settings;
  Input input;
  settings.fileArgCount = 2;
  input.listMode = board.listMode;
  settings.qNetPacket = board.networkMode;
  settings.scanBlocks = board.walk;
  settings.programCensus = board.census;
  ConferenceTable table;
  for (std::size_t i = 0; i < board.rows.size(); ++i) {
    table.row(i).number = board.rows[i].first;
    table.row(i).name = board.rows[i].second;
  }
  for (std::size_t i = 0; i < board.files.size(); ++i) {
    std::string name = board.listMode ? table.row(i).name.str() + ".MSG" : "M" + std::to_string(i) + ".DAT";
    writeFile(dir.file(name), board.files[i]);
    input.messageFiles[i] = dir.file(name);
  }
  ReportDates dates;
  QuipletStore store;
  ScanState scan;
  std::unique_ptr<Console> previous = installConsole(makeTestConsole());
  setScanThreadsForTest(threads);
  ConsoleScanStatus status(console(), !settings.toFile(), settings.screenColor);
  scanMessageFiles(settings, planRun(settings), input, dates, table, store, scan, status);
  setScanThreadsForTest(0);

  Outcome outcome;
  for (std::size_t i = 0; i < table.usedCount(); ++i) {
    std::vector<std::int32_t> row;
    for (Counter counter : kAllCounters) row.push_back(table.row(i).counts[counter]);
    outcome.counts.push_back(row);
  }
  store.forEachInOrder([&](std::string_view text) { outcome.texts.emplace_back(text); });
  for (int r = 1; r <= 25; ++r) outcome.screen += console().screen().rowText(r);
  if (scan.walked) outcome.walk = walkClosingLine(scan.walk);
  scan.programs.forEachInRun([&](std::string_view name, std::int64_t n) {
    outcome.programs.push_back(std::string(name) + "=" + std::to_string(n));
  });
  installConsole(std::move(previous));
  return outcome;
}

// Bytes of every kind the scan reacts to, at random: flags behind spaces,
// marks, line ends, zero bytes, network ids and dates before flags.
std::string noise(std::size_t size, unsigned seed) {
  static const std::string pieces[] = {"   \xE1",
                                       "\xE1",
                                       "\xFE",
                                       "*",
                                       "->",
                                       "\xE3",
                                       " ",
                                       "Q",
                                       "D",
                                       "N",
                                       "l",
                                       "#",
                                       ":",
                                       std::string(1, '\0'),
                                       "\x07",
                                       "123",
                                       "01-15-94",
                                       "\xFE EZ 1.20 \xFE ",
                                       "* QDeLuxe #1 * ",
                                       "-> RelayMail ",
                                       "* Via ProDoor ",
                                       "* QNet ",
                                       "-> RIME Net ",
                                       "quip ",
                                       "Another quip ",
                                       "   \xE1\x01",
                                       "   \xE1\x2C\x01"};
  std::mt19937 random(seed);
  std::string out;
  while (out.size() < size) out += pieces[random() % std::size(pieces)];
  out.resize(size);
  return out;
}

// A packet of messages of the given conferences, some inactive, some with a
// damaged count, some longer than a stretch of the walk, some of 1000 blocks,
// and text blocks that look like headers.
std::string packet(unsigned seed, const std::vector<std::uint16_t>& conferences) {
  std::mt19937 random(seed);
  MessageFile file;
  for (int i = 0; i < 6000; ++i) {
    Message m;
    m.conference = conferences[random() % conferences.size()];
    m.number = std::to_string(100 + random() % 900);
    m.rightAligned = random() % 2 == 0;
    std::size_t lines = 1 + random() % 12;
    if (random() % 1500 == 0) lines = 30000;  // beyond a stretch of the walk
    if (random() % 400 == 0) lines = 1000 * 2;
    for (std::size_t k = 0; k < lines; ++k) m.lines.push_back("Line " + std::to_string(k) + " of the message");
    switch (random() % 8) {
      case 0: m.lines.push_back(mark::ezReader("quip " + std::to_string(random() % 700))); break;
      case 1: m.lines.push_back(mark::qmailDeluxe("quip " + std::to_string(random() % 700))); break;
      case 2: m.lines.push_back(mark::relayMail("relay " + std::to_string(random() % 70))); break;
      case 3: m.lines.push_back(mark::proDoor()); break;
      case 4: m.lines.push_back(" \xFE OLX 1.53 \xFE Offline, online"); break;
      case 5: m.lines.push_back("--- SBBSecho 3.10-Linux"); break;
      default: break;
    }
    if (random() % 50 == 0) m.flag = 0xE2;
    if (random() % 300 == 0) m.blockCountText = "  xx  ";
    file.add(m);
    // Now and then a block that looks like a header, inside nothing.
    if (random() % 200 == 0) {
      Message fake;
      fake.conference = conferences[0];
      fake.lines = {"fake"};
      file.raw(MessageFile::header(fake, 2));
    }
  }
  return file.bytes();
}

// A false header a few bytes into every chunk: its network id is the one the
// chunk before left, which a stretch begun there cannot know.
std::string withEarlyHeaders(std::string bytes) {
  for (std::size_t at = 60; at + 4 < bytes.size(); at += kChunkSize) bytes.replace(at, 4, "   \xE1");
  return bytes;
}

// A block that looks like a header every 64 KiB, most of them inside the
// text of a message: a walk begun there would take it for one.
std::string withHeaderLikeBlocks(std::string bytes) {
  Message fake;
  fake.conference = 1;
  fake.lines = {"fake"};
  std::string block = MessageFile::header(fake, 3);
  for (std::size_t at = 65536; at + block.size() <= bytes.size(); at += 65536) bytes.replace(at, block.size(), block);
  return bytes;
}

// A packet with a damaged block after every message: wherever a stretch
// begins, the walk before it may arrive on a damaged place, which a walk
// begun at the stretch does not meet.
std::string packetDamagedAfterEachMessage(unsigned seed) {
  std::mt19937 random(seed);
  MessageFile file;
  const std::string damaged(128, 'x');
  while (file.size() < 5'000'000) {
    Message m;
    m.conference = static_cast<std::uint16_t>(1 + random() % 2);
    m.lines = {mark::ezReader("edge quip " + std::to_string(random() % 300))};
    for (std::size_t k = random() % 3; k > 0; --k) m.lines.push_back(std::string(100, 'y'));
    file.add(m);
    file.raw(damaged);
  }
  return file.bytes();
}

// A packet whose damage runs over whole stretches of the walk: blocks that
// look like no header from inside one stretch to inside another, and from
// inside the last one to a short last block.
std::string packetWithLongDamage(unsigned seed) {
  std::mt19937 random(seed);
  MessageFile file;
  auto messages = [&](std::size_t until) {
    while (file.size() < until) {
      Message m;
      m.conference = static_cast<std::uint16_t>(1 + random() % 2);
      m.lines = {mark::ezReader("long damage quip " + std::to_string(random() % 300))};
      file.add(m);
    }
  };
  messages(1'500'000);
  file.raw(std::string(5'000'000 / 128 * 128, 'x'));
  messages(9'000'000);
  // A message over a whole stretch that ends where one ends (the walk's
  // stretches are 2,048,000 bytes), with a damaged place right after it.
  constexpr std::size_t kStretch = 2'048'000;
  std::size_t end = (file.size() / kStretch + 2) * kStretch;
  Message longOne;
  longOne.conference = 1;
  file.raw(MessageFile::header(longOne, static_cast<int>((end - file.size()) / 128)));
  file.raw(std::string(end - file.size(), ' '));
  file.raw(std::string(128, 'x'));
  messages(end + 300'000);
  file.raw(std::string(1'000'000 / 128 * 128 + 77, ' '));
  return file.bytes();
}

// A network packet: messages whose ids (header bytes 1 to 3) have rows or not.
std::string networkPacket(unsigned seed) {
  std::mt19937 random(seed);
  MessageFile file;
  const char* ids[] = {"123", "12", "1", "999"};
  for (int i = 0; i < 20000; ++i) {
    Message m;
    m.number = ids[random() % 4];
    for (std::size_t k = random() % 6; k > 0; --k) m.lines.push_back("Some text of the message");
    if (random() % 2) m.lines.push_back(mark::ezReader("net quip " + std::to_string(random() % 500)));
    file.add(m);
  }
  return file.bytes();
}

}  // namespace

TEST(ParallelScan, ChunksOfNoiseCountAndStoreAsInOneThread) {
  Board board;
  board.rows = {{"8224", "Spaces"}, {"1", "One"}, {"300", "Big"}, {"32", "Low"}, {"0", "Zero"}};
  board.files = {noise(3'000'000, 1), noise(900'000, 2)};
  Outcome one = scanOn(1, board);
  Outcome many = scanOn(4, board);
  EXPECT_EQ(many, one);
  EXPECT_GT(one.texts.size(), 100u);
}

TEST(ParallelScan, NetworkIdsAcrossStretchesCountAsInOneThread) {
  // The id of a header whose flag stands early in a chunk comes from the
  // chunk before: rows for some ids and none for others.
  Board board;
  board.networkMode = true;
  board.rows = {{"123", "Net"}, {"12", "Other"}, {"1", "One"}};
  board.files = {withEarlyHeaders(networkPacket(3)), withEarlyHeaders(noise(3'000'000, 3))};
  Outcome one = scanOn(1, board);
  EXPECT_EQ(scanOn(4, board), one);
  EXPECT_GT(one.texts.size(), 100u);
}

TEST(ParallelScan, TheFilesOfAListCountAsInOneThread) {
  Board board;
  board.listMode = true;
  board.rows = {{"1", "FIRST"}, {"2", "SECOND"}, {"3", "THIRD"}};
  board.files = {noise(1'500'000, 4), noise(200'000, 5), noise(2'500'000, 6)};
  EXPECT_EQ(scanOn(4, board), scanOn(1, board));
}

TEST(ParallelScan, AWalkCountsFiguresAndCensusAsInOneThread) {
  Board board;
  board.walk = true;
  board.census = true;
  board.rows = {{"1", "One"}, {"2", "Two"}, {"300", "Big"}, {"7", "Seven"}};
  board.files = {withHeaderLikeBlocks(packet(7, {1, 2, 300, 7, 9})), packet(8, {7}), packetDamagedAfterEachMessage(9),
                 packetWithLongDamage(10)};
  Outcome one = scanOn(1, board);
  Outcome many = scanOn(5, board);
  EXPECT_EQ(many, one);
  EXPECT_NE(one.walk.find("Damaged"), std::string::npos);
  EXPECT_GT(one.programs.size(), 3u);
}

TEST(ParallelScan, ATableThatRepeatsANumberIsScannedInOneThreadAlike) {
  // Where two rows share a number, the row a message goes to depends on the
  // row of the message before: that file is scanned as one thread scans it.
  Board board;
  board.rows = {{"1", "One"}, {"2", "Two"}, {"1", "Again"}};
  board.files = {noise(2'000'000, 9)};
  EXPECT_EQ(scanOn(4, board), scanOn(1, board));
}

TEST(ParallelScan, TheCensusRoomIsMetWhereTalliesMergeNotInsideAStretch) {
  // "Known" is counted in the first stretch; then, in the next one, more new
  // names than the census has room for, and "Known" again: its messages stay
  // its own, on one thread as on several.
  MessageFile file;
  auto named = [&](const std::string& program) {
    Message m;
    m.conference = 1;
    m.lines = {"Hi", "--- " + program + " 1.0"};
    file.add(m);
  };
  named("Known");
  Message longOne;  // past the end of the first stretch (2,048,000 bytes)
  longOne.conference = 1;
  longOne.lines.assign(100000, "A line of a long message");
  file.add(longOne);
  for (std::size_t i = 0; i < ProgramTally::kMostNames + 100; ++i) named("New" + std::to_string(i));
  for (int i = 0; i < 5; ++i) named("Known");
  Board board;
  board.walk = true;
  board.census = true;
  board.rows = {{"1", "One"}};
  board.files = {file.bytes()};
  Outcome one = scanOn(1, board);
  EXPECT_EQ(scanOn(5, board), one);
  EXPECT_NE(std::find(one.programs.begin(), one.programs.end(), "Known=6"), one.programs.end());
  // Known, "(no mark)" and 1021 new names fill the room with "(others)", which takes the other 103.
  EXPECT_NE(std::find(one.programs.begin(), one.programs.end(), "(others)=103"), one.programs.end());
  EXPECT_NE(std::find(one.programs.begin(), one.programs.end(), "(no mark)=1"), one.programs.end());
}

namespace {
constexpr std::size_t kWalkStretch = 2'048'000;  // the walk's stretches

// A packet of `stretches` stretches of the walk of messages like `message`,
// where just past the start of each but the first, inside a message across
// the edge, a block looks like the header of a message of `falseBlocks`
// blocks (0: one that runs to the end of the file).
std::string packetWithFalseHeaders(const Message& message, std::size_t stretches, int falseBlocks) {
  const std::size_t size = stretches * kWalkStretch;
  MessageFile file;
  const std::string body = MessageFile::body(message.lines);
  for (std::size_t boundary = kWalkStretch; boundary < size; boundary += kWalkStretch) {
    while (file.size() + 128 + body.size() + 128 <= boundary) file.add(message);
    while (file.size() + 128 < boundary) file.raw(MessageFile::header(message, 1));
    file.raw(MessageFile::header(message, 3));
    int blocks = falseBlocks > 0 ? falseBlocks : static_cast<int>((size - boundary) / 128);
    file.raw(MessageFile::header(message, blocks));
    file.raw(body);
  }
  while (file.size() + 256 <= size) file.add(message);
  return file.bytes();
}

// A walk with the census on `threads` threads, and the bytes its sources read.
std::pair<Outcome, std::uint64_t> walkCounted(unsigned threads, const std::string& bytes) {
  Board board;
  board.walk = true;
  board.census = true;
  board.rows = {{"1", "One"}};
  board.files = {bytes};
  std::uint64_t before = fileSourceBytesReadForTest();
  Outcome outcome = scanOn(threads, board);
  return {outcome, fileSourceBytesReadForTest() - before};
}
}  // namespace

TEST(ParallelScan, AFalseHeaderAtEachStretchMakesNoThreadWalkFarPastIt) {
  // The false header's message runs to the end of the file; no message has
  // a mark, so a walk that took it for one would search all the rest of the
  // file.
  Message plain;
  plain.conference = 1;
  plain.lines = {"Hi there, no mark in here"};
  const std::string bytes = packetWithFalseHeaders(plain, 9, 0);
  auto [one, oneRead] = walkCounted(1, bytes);
  auto [many, manyRead] = walkCounted(5, bytes);
  EXPECT_EQ(many, one);
  EXPECT_EQ(one.walk, "71,999 Messages Counted, 0 Inactive, 0 in Unlisted Conferences, 0 Damaged Places");
  EXPECT_LE(manyRead, oneRead * 3 / 2);
}

TEST(ParallelScan, AWalkWhoseGuessesFailGoesOnInOneThread) {
  // The false header's message is 50 blocks long: each guessed walk counts
  // it and misses the messages it covers, so each stretch is walked again,
  // until the scan's thread walks on alone.
  Message marked;
  marked.conference = 1;
  marked.lines = {"Hi", mark::ezReader("a quip")};
  const std::string bytes = packetWithFalseHeaders(marked, 25, 50);
  auto [one, oneRead] = walkCounted(1, bytes);
  auto [many, manyRead] = walkCounted(5, bytes);
  EXPECT_EQ(many, one);
  // Each stretch walked twice would be twice one thread's reading.
  EXPECT_LE(manyRead, oneRead * 7 / 4);
}
