// The block walk on message files built for each rule: what it counts, what
// it skips, the damaged places it passes, what the recognition sees of one
// message, and the walk by stretches.

#include "scan/block_walk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "marks/mark_recognition.h"
#include "support/fixtures.h"

namespace {

struct Walked {
  ConferenceTable table;
  WalkFigures figures;
  std::vector<std::string> texts;
  std::vector<WalkPosition> stops;  // where each stretch ended
};

// Walks the whole file in stretches of `stretch` bytes, with rows numbered as given.
Walked walkAll(const std::string& file, const std::vector<std::string>& numbers, std::uint64_t stretch = ~0ull,
               bool network = false) {
  Walked w;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    w.table.row(i).number = numbers[i];
    w.table.row(i).name = "C" + numbers[i];
  }
  QuipletStore store;
  BlockWalk walk(w.table, {network, true, nullptr});
  MemorySource source(file);
  MessageWindow window(source);
  WalkPosition at;
  WalkTally tally;
  while (at.offset < file.size()) {
    std::uint64_t end = stretch > ~0ull - at.offset ? ~0ull : at.offset + stretch;
    at = walk.walkStretch(window, at, end, tally);
    w.stops.push_back(at);
    w.figures += tally.figures;
    tally.figures = WalkFigures{};
    mergeWalkTally(tally, w.table, store);
  }
  store.forEachInOrder([&](std::string_view t) { w.texts.emplace_back(t); });
  return w;
}

Message message(std::uint16_t conference, std::vector<std::string> lines) {
  Message m;
  m.conference = conference;
  m.lines = std::move(lines);
  return m;
}

std::int32_t messagesIn(const Walked& w, std::size_t row) { return w.table.row(row).counts[Counter::Messages]; }

std::string fromFixed(const std::string& six) {
  std::string header(128, ' ');
  header.replace(116, 6, six);
  return header;
}

}  // namespace

TEST(BlockWalk, BlockCountsAreDigitsWithSpacesOnEitherSide) {
  const std::pair<const char*, int> cases[] = {
      {"2     ", 2},  {"     2", 2},  {"  12  ", 12}, {"000002", 2},  {"999999", 999999}, {"1000  ", 1000},
      {"      ", -1}, {"1 2   ", -1}, {"12a   ", -1}, {"-2    ", -1}, {"+2    ", -1},     {"\t2    ", -1},
  };
  for (const auto& [field, expected] : cases) {
    std::string header = fromFixed(field);
    std::optional<std::uint32_t> count = blockCountOf(reinterpret_cast<const unsigned char*>(header.data()));
    EXPECT_EQ(count ? static_cast<int>(*count) : -1, expected) << '"' << field << '"';
  }
  std::string zeros(128, '\0');
  EXPECT_FALSE(blockCountOf(reinterpret_cast<const unsigned char*>(zeros.data())));
}

TEST(BlockWalk, CountsWhatTheDefaultScanLosesInTodaysPackets) {
  MessageFile file;
  Message right = message(1, {"right-aligned count", mark::ezReader("seen")});
  right.rightAligned = true;
  file.add(right);
  // 0xE1 (sharp s) and three spaces and 0xE1 in a text: neither ends the search nor starts a header.
  file.add(message(1, {"Stra\xE1"
                       "e and   \xE1\x02 here",
                       mark::ezReader("after sharp s")}));
  // A message of 1000 blocks and more; its mark at the end.
  file.add(message(2, {std::string(1100 * 128, 'x'), mark::qmailDeluxe("long one")}));
  // A mark across the 10240-byte boundary of the chunk scan.
  std::size_t used = file.size() + 128;
  std::size_t boundary = (used / 10240 + 1) * 10240;
  file.add(message(1, {std::string(boundary - used - 4, 'y'), mark::ezReader("across")}));
  Walked w = walkAll(file.bytes(), {"0", "1", "2"});
  EXPECT_EQ(messagesIn(w, 1), 3);
  EXPECT_EQ(messagesIn(w, 2), 1);
  EXPECT_EQ(w.table.row(1).counts[Counter::EzReader], 3);
  EXPECT_EQ(w.table.row(2).counts[Counter::QMail], 1);
  EXPECT_EQ(w.texts, (std::vector<std::string>{"* long one", "across", "after sharp s", "seen"}));
  EXPECT_EQ(w.figures.counted, 4);
  EXPECT_EQ(w.figures.met(), 4);
}

TEST(BlockWalk, InactiveAndUnlistedMessagesAreSkippedAndCountedApart) {
  MessageFile file;
  Message inactive = message(1, {mark::ezReader("never")});
  inactive.flag = 0xE2;
  file.add(inactive).add(message(300, {mark::ezReader("wide")})).add(message(44, {mark::ezReader("no row")}));
  file.add(message(1, {mark::ezReader("counted")}));
  Walked w = walkAll(file.bytes(), {"1", "300"});
  EXPECT_EQ(messagesIn(w, 0), 1);
  EXPECT_EQ(messagesIn(w, 1), 1);
  EXPECT_EQ(w.texts, (std::vector<std::string>{"counted", "wide"}));
  EXPECT_EQ(w.figures.counted, 2);
  EXPECT_EQ(w.figures.inactive, 1);
  EXPECT_EQ(w.figures.unlisted, 1);
  EXPECT_EQ(w.figures.damaged, 0);

  // A control file without rows (QWK.NET's DEMO1 ends after its first
  // name): conference 0 would fall into the end row, which stands for none.
  MessageFile alone;
  alone.add(message(0, {mark::ezReader("nowhere")}));
  Walked none = walkAll(alone.bytes(), {});
  EXPECT_EQ(none.figures.counted, 0);
  EXPECT_EQ(none.figures.unlisted, 1);
  EXPECT_EQ(none.table.row(0).counts[Counter::Messages], 0);
  EXPECT_TRUE(none.texts.empty());
}

TEST(BlockWalk, DamagedPlacesArePassedAndTheWalkGoesOnAtTheNextHeader) {
  // Each damaged header, then a good message: the good one is found again.
  struct Case {
    const char* what;
    std::string count;
    unsigned char flag;
  } cases[] = {
      {"a count that is no number", "2x    ", 0xE1},
      {"a count of 0", "0     ", 0xE1},
      {"a count past the end", "999999", 0xE1},
      {"a flag that is neither 0xE1 nor 0xE2", "3     ", 'x'},
  };
  for (const Case& c : cases) {
    MessageFile file;
    Message bad = message(1, {"text of the damaged one", mark::ezReader("lost"), std::string(200, 't')});
    bad.blockCountText = c.count;
    bad.flag = c.flag;
    file.add(bad).add(message(1, {mark::ezReader("found again")}));
    Walked w = walkAll(file.bytes(), {"1"});
    EXPECT_EQ(w.figures.damaged, 1) << c.what;
    EXPECT_EQ(w.figures.counted, 1) << c.what;
    EXPECT_EQ(w.texts, std::vector<std::string>{"found again"}) << c.what;
  }
  // Stray bytes slip the blocks: the walk finds the next header on a block
  // boundary of its own, or passes the rest; a last block shorter than 128
  // bytes is a damaged place too.
  MessageFile slipped;
  slipped.add(message(1, {mark::ezReader("before")})).raw("stray").add(message(1, {mark::ezReader("slipped")}));
  slipped.add(message(1, {"x"})).raw(std::string(123, '\0')).add(message(1, {mark::ezReader("realigned")}));
  slipped.raw("end");
  Walked w = walkAll(slipped.bytes(), {"1"});
  EXPECT_EQ(w.texts, (std::vector<std::string>{"before", "realigned"}));
  EXPECT_EQ(w.figures.counted, 2);
  EXPECT_EQ(w.figures.damaged, 2);  // where "slipped" was due, and the last 3 bytes
}

TEST(BlockWalk, TheRecognitionSeesOneMessageWithZerosAroundIt) {
  // Header byte 127 is '*': the chunk scan tests it with the text's first
  // bytes ("abcdeP": a ProDoor mark); the walk starts at the text.
  MessageFile file;
  Message tagged = message(1, {"abcdeP and nothing else"});
  tagged.tag = '*';
  file.add(tagged);
  // A mark at the very end of a message, the next header right after it:
  // counted, but its text would lie past the end, so none is taken.
  Message atEnd;
  atEnd.conference = 1;
  atEnd.rawBody = std::string(128 - 5, ' ') + "\xFE EZ ";
  file.add(atEnd).add(message(1, {mark::ezReader("next one")}));
  Walked w = walkAll(file.bytes(), {"1"});
  EXPECT_EQ(w.table.row(0).counts[Counter::ProDoor], 0);
  EXPECT_EQ(w.table.row(0).counts[Counter::EzReader], 2);
  EXPECT_EQ(w.texts, std::vector<std::string>{"next one"});
}

TEST(BlockWalk, MarksAroundTheEndOfThePieceHeldAtOnceAreRead) {
  // A text longer than the 1 MiB the view holds at once: a mark at every
  // place around that end is counted, and its text taken whole.
  const std::size_t piece = MessageView::kPiece;
  for (std::size_t d = 0; d < 40; ++d) {
    std::string text(piece - 20 + d, 'x');
    text += "\xE3\xFE EZ 1.20 \xFE quip " + std::to_string(d) + "\xE3";
    text += std::string(300, ' ');
    MemorySource source(text);
    MessageWindow window(source);
    Counts counts;
    MarkFinding finding = findMark(MessageView(window, 0, text.size()), 0, counts);
    EXPECT_EQ(counts[Counter::EzReader], 1) << d;
    ASSERT_TRUE(finding.taken) << d;
    EXPECT_EQ(finding.text, "quip " + std::to_string(d));
  }
}

TEST(BlockWalk, StretchesEndAtOrAfterTheirEndAndTogetherGiveTheWholeWalk) {
  MessageFile file;
  for (int i = 0; i < 40; ++i) {
    Message m = message(static_cast<std::uint16_t>(i % 3),
                        {std::string(static_cast<std::size_t>(i) * 37, 'x'), mark::ezReader("q" + std::to_string(i))});
    if (i % 7 == 3) m.blockCountText = "zz";  // a damaged place; the resync may cross a stretch's end
    if (i % 5 == 0) m.flag = 0xE2;
    file.add(m);
  }
  Walked whole = walkAll(file.bytes(), {"0", "1", "2"});
  for (std::uint64_t stretch : {128ull, 300ull, 1000ull, 4096ull}) {
    Walked parts = walkAll(file.bytes(), {"0", "1", "2"}, stretch);
    for (std::size_t row = 0; row < 3; ++row) EXPECT_EQ(parts.table.row(row).counts, whole.table.row(row).counts);
    EXPECT_EQ(parts.texts, whole.texts);
    EXPECT_EQ(parts.figures.met(), whole.figures.met());
    EXPECT_EQ(parts.figures.damaged, whole.figures.damaged);
    std::uint64_t start = kBlockSize;
    for (const WalkPosition& stop : parts.stops) {
      EXPECT_GE(stop.offset, std::min<std::uint64_t>(start + stretch, file.size())) << stretch;
      EXPECT_EQ(stop.offset % kBlockSize, 0u);
      start = stop.offset;
    }
  }
  EXPECT_GT(whole.figures.damaged, 0);
  EXPECT_GT(whole.figures.inactive, 0);
}

TEST(BlockWalk, TheClosingLineGroupsItsFigures) {
  WalkFigures figures{1234567, 5, 0, 12};
  EXPECT_EQ(walkClosingLine(figures),
            "1,234,567 Messages Counted, 5 Inactive, 0 in Unlisted Conferences, 12 Damaged Places");
}
