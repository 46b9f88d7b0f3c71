#include "marks/mark_recognition.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "platform/system.h"
#include "scan/chunk_marks.h"
#include "support/fixtures.h"

namespace {
const std::string kLineEnd = "\xE3";

// A chunk of zeros with bytes placed where a test wants them.
struct TestChunk {
  std::vector<unsigned char> bytes = std::vector<unsigned char>(kChunkSize, 0);
  TestChunk& place(std::size_t at, const std::string& text) {
    for (std::size_t i = 0; i < text.size() && at + i < kChunkSize; ++i) {
      bytes[at + i] = static_cast<unsigned char>(text[i]);
    }
    return *this;
  }
  ChunkView view() const { return ChunkView{bytes.data()}; }
};

std::vector<std::string> storedTexts(QuipletStore& store) {
  std::vector<std::string> texts;
  store.forEachInOrder([&](std::string_view t) { texts.emplace_back(t); });
  return texts;
}

struct Recognition {
  ConferenceRecord row;
  QuipletStore store;
  MarkAnswer answer{MarkAnswer::Kind::ChunkDone, 0};
};

// The message body starts at position 200, right after its flag.
void recognize(Recognition& r, const TestChunk& chunk, std::size_t start = 200, bool storeTexts = true) {
  QuipletIntake intake{r.store, storeTexts};
  r.answer = recognizeMark(chunk.view(), start, r.row, intake);
}
}  // namespace

TEST(MarkPatterns, EachPatternAndClassInOrder) {
  struct Case {
    std::string bytes;  // b0 onwards
    MarkClass expected;
  } cases[] = {
      {"\xFE EZ", MarkClass::EzReader},
      {"* QD", MarkClass::QMail},
      {"\xFE QD", MarkClass::QMail},
      {"* De", MarkClass::QMail},
      {"\xFE"
       "xDe",
       MarkClass::QMail},
      {"* QP", MarkClass::QMail},
      {"\xFE QP", MarkClass::QMail},
      {"* abcdQw", MarkClass::QMail},
      {"\xFE"
       "abcdeQw",
       MarkClass::QMail},
      {"-> abcdeM", MarkClass::RelayMail},
      {"* abcdP", MarkClass::ProDoor},
      {"* aPcdP", MarkClass::QMail},  // '*' and 'P' six places on, with b3 'P'
      {"* QN", MarkClass::QNet},
      {"\xFE QN", MarkClass::QNet},
      {"* QNcdP", MarkClass::ProDoor},  // '*' and 'P' six places on, and "* QN"
      {"* QNcdQw", MarkClass::QMail},   // "* QN" with b6 'Q', b7 'w'
      {"-> abcdeN", MarkClass::RelayNet},
      {"\xE1", MarkClass::NextHeader},
      // no pattern holds
      {"* aP", MarkClass::None},
      {"\xFE aP", MarkClass::None},
      {"\xFE abcdP", MarkClass::None},  // 'P' six places on wants '*'
      {"* EZ", MarkClass::None},
      {"\xFE ez", MarkClass::None},
      {"-- abcdeM", MarkClass::None},
      {"-> abcdeX", MarkClass::None},
      {"* qd", MarkClass::None},
      {"* abcdp", MarkClass::None},
      {"* abcdQW", MarkClass::None},
      {"x QD", MarkClass::None},
  };
  for (const Case& c : cases) {
    TestChunk chunk;
    chunk.place(100, c.bytes);
    EXPECT_EQ(classifyMark(chunk.view(), 100), c.expected) << testing::PrintToString(c.bytes);
  }
}

TEST(MarkPatterns, BytesOutsideTheChunkAreZero) {
  // A mark at the chunk's last positions: b2 and b3 lie past the chunk, so
  // they are zero, not the bytes that follow in memory.
  std::vector<unsigned char> bytes(kChunkSize + 16, 'Z');
  bytes[kChunkSize - 2] = 0xFE;
  bytes[kChunkSize - 1] = ' ';
  bytes[kChunkSize] = 'E';
  EXPECT_EQ(classifyMark(ChunkView{bytes.data()}, kChunkSize - 2), MarkClass::None);
  bytes[kChunkSize - 4] = 0xFE;
  bytes[kChunkSize - 3] = ' ';
  bytes[kChunkSize - 2] = 'E';
  bytes[kChunkSize - 1] = 'Z';
  EXPECT_EQ(classifyMark(ChunkView{bytes.data()}, kChunkSize - 4), MarkClass::EzReader);
}

TEST(MarkRecognition, CountsTheReaderAndTakesTheQuipletOfEachTakingClass) {
  struct Case {
    std::string line;
    std::string quiplet;
    Counter counter;
  } cases[] = {
      {mark::ezReader("Hello world"), "Hello world", Counter::EzReader},
      // the reader's name ends at '#', so the text starts after the number
      {mark::qmailDeluxe("Hello world"), "* Hello world", Counter::QMail},
      // the reader's name ends where 'l' stands four places back, inside the name
      {mark::relayMail("Hello world"), "1.00 Hello world", Counter::RelayMail},
      // the closing square, when 0xFE stands 10 places back
      {"\xFE DeLuxe  #12 \xFE Quip", "Quip", Counter::QMail},
      // the closing square: 0xFE 17 places back, no 'D' at -15 or -14
      {"\xFE QPxxxxxxxxxxxxx#12 \xFE Quip", "Quip", Counter::QMail},
      // '#' with 'D' 15 places back: the text starts after the number
      {"\xFE DeLuxe\xFD/2 1.25 #1234 \xFE Quip", "\xFE Quip", Counter::QMail},
      // a ':' four places ahead
      {"\xFE EZ 1.20 \xFE Re: quip", "quip", Counter::EzReader},
      // all spaces before the text are passed
      {"\xFE EZ 1.20 \xFE    spaced  out ", "spaced  out ", Counter::EzReader},
      // two spaces and the line end: an empty quiplet
      {"\xFE EZ 1.20 \xFE  ", "", Counter::EzReader},
  };
  for (const Case& c : cases) {
    Recognition r;
    TestChunk chunk;
    chunk.place(199,
                "\xE1"
                "abcd" +
                    kLineEnd + c.line + kLineEnd + "next line" + kLineEnd);
    recognize(r, chunk);
    SCOPED_TRACE(testing::PrintToString(c.line));
    EXPECT_EQ(r.row.counts[c.counter], 1);
    EXPECT_EQ(r.row.counts[Counter::EzReader] + r.row.counts[Counter::QMail] + r.row.counts[Counter::RelayMail], 1);
    ASSERT_EQ(storedTexts(r.store), std::vector<std::string>{c.quiplet});
    EXPECT_EQ(r.answer.kind, MarkAnswer::Kind::MarkHandled);
    // the header search goes on after the line end that closed the text
    EXPECT_EQ(r.answer.position, 199 + 1 + 4 + 1 + c.line.size() + 1);
  }
}

TEST(MarkRecognition, AnLFourPlacesBackMayLieBeforeTheMark) {
  // "hello" ends with "llo" and the line end: the reader's name ends at once on the
  // byte after the 0xFE, whose fourth byte back is the second 'l'.
  Recognition r;
  TestChunk chunk;
  chunk.place(200, "hello" + kLineEnd + mark::ezReader("quip") + kLineEnd);
  recognize(r, chunk);
  EXPECT_EQ(storedTexts(r.store), std::vector<std::string>{"EZ 1.20 \xFE quip"});
}

TEST(MarkRecognition, TheDeLuxeMarkOfARealMessageGivesTheClosingSquareAsItsQuiplet) {
  // " ■ DeLuxe²/386 1.25 #5060 ■" from a 1994 message, alone on its line.
  Recognition r;
  TestChunk chunk;
  chunk.place(200, " \xFE DeLuxe\xFD/386 1.25 #5060 \xFE" + kLineEnd);
  recognize(r, chunk);
  EXPECT_EQ(r.row.counts[Counter::QMail], 1);
  EXPECT_EQ(storedTexts(r.store), std::vector<std::string>{"\xFE"});
}

TEST(MarkRecognition, MarksThatEndTheMessage) {
  struct Case {
    std::string line;
    Counter counter;
  } cases[] = {
      {"* abcdP rest", Counter::ProDoor},    {mark::proDoor(), Counter::ProDoor}, {mark::qNet(), Counter::QNet},
      {mark::relayNet(), Counter::RelayNet}, {"* QNet 2.0 rest", Counter::QNet},  {"-> abcdeN rest", Counter::RelayNet},
  };
  for (const Case& c : cases) {
    Recognition r;
    TestChunk chunk;
    chunk.place(210, c.line);
    recognize(r, chunk);
    EXPECT_EQ(r.row.counts[c.counter], 1) << c.line;
    EXPECT_EQ(r.answer.kind, MarkAnswer::Kind::MarkHandled);
    EXPECT_EQ(r.answer.position, 211u);
    EXPECT_EQ(r.store.size(), 0u);
  }
}

TEST(MarkRecognition, AnActiveFlagEndsTheSearchWhereItStands) {
  // "RoseMail 2.10ß": the ß of a real relay tag is the active flag's byte.
  Recognition r;
  TestChunk chunk;
  chunk.place(200,
              "text " + kLineEnd + " \xFE RoseMail 2.10\xE1: ILink: PC-Ohio" + kLineEnd + "\xFE EZ 1.20 \xFE late");
  recognize(r, chunk);
  EXPECT_EQ(r.answer.kind, MarkAnswer::Kind::NextHeader);
  EXPECT_EQ(r.answer.position, 200u + 6 + 16);
  EXPECT_EQ(r.row.counts[Counter::EzReader], 0);
}

TEST(MarkRecognition, ArrowQuotesOfRealMessagesAreNoMarks) {
  Recognition r;
  TestChunk chunk;
  chunk.place(200, "-> I'm trying to use the GetImage and PutImage commands from Turbo" + kLineEnd + "-> Pascal" +
                       kLineEnd + "-> Really cool.." + kLineEnd);
  recognize(r, chunk);
  EXPECT_EQ(r.answer.kind, MarkAnswer::Kind::ChunkDone);
  EXPECT_EQ(r.row.counts[Counter::RelayMail] + r.row.counts[Counter::RelayNet], 0);
}

TEST(MarkRecognition, ABlankQuipletCountsAndTheSearchGoesOnToTheNextMark) {
  Recognition r;
  TestChunk chunk;
  std::string blank = "\xFE EZ 1.20 \xFE " + kLineEnd;
  chunk.place(200, blank + mark::qmailDeluxe("second") + kLineEnd);
  recognize(r, chunk);
  EXPECT_EQ(r.row.counts[Counter::EzReader], 1);
  EXPECT_EQ(r.row.counts[Counter::QMail], 1);
  EXPECT_EQ(storedTexts(r.store), std::vector<std::string>{"* second"});
}

TEST(MarkRecognition, SearchStartsRightAfterTheFlagSoHeaderBytesAreExamined) {
  // Conference 225: the low byte of the number is 0xE1.
  Recognition r;
  TestChunk chunk;
  chunk.place(196, "   \xE1\xE1\x00\x01\x00 " + mark::ezReader("x"));
  recognize(r, chunk);
  EXPECT_EQ(r.answer.kind, MarkAnswer::Kind::NextHeader);
  EXPECT_EQ(r.answer.position, 200u);
  EXPECT_EQ(r.row.counts[Counter::EzReader], 0);
}

TEST(MarkRecognition, TextIsCutAt80CharactersAndTheSearchGoesOnAfterTheLineEnd) {
  Recognition r;
  TestChunk chunk;
  std::string longText(120, 'a');
  longText[79] = 'b';
  longText[80] = 'c';
  chunk.place(200, mark::ezReader(longText) + kLineEnd);
  recognize(r, chunk);
  std::vector<std::string> texts = storedTexts(r.store);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], longText.substr(0, 80));
  EXPECT_EQ(r.answer.position, 200 + mark::ezReader(longText).size() + 1);
}

TEST(MarkRecognition, TextsAreDroppedWhenStoringIsOffButTheMarkCounts) {
  Recognition r;
  TestChunk chunk;
  chunk.place(200, mark::ezReader("quip") + kLineEnd);
  recognize(r, chunk, 200, false);
  EXPECT_EQ(r.row.counts[Counter::EzReader], 1);
  EXPECT_EQ(r.store.size(), 0u);
}

TEST(MarkRecognition, WithoutRoomForTheTextTheMemoryGuardEndsTheScan) {
  // The first measure sets the reserve: an eighth of it, at least 16 MiB.
  constexpr std::uint64_t kReserve = std::uint64_t{16} << 20;
  for (std::uint64_t free : {kReserve, kReserve + 1}) {
    setMemoryProbe([free] { return free; });
    Recognition r;
    TestChunk chunk;
    chunk.place(200, mark::ezReader("quip") + kLineEnd);
    if (free > kReserve) {
      recognize(r, chunk);
      EXPECT_EQ(r.store.size(), 1u);
    } else {
      EXPECT_THROW(recognize(r, chunk), std::bad_alloc);
      EXPECT_EQ(r.store.size(), 0u);
    }
    EXPECT_EQ(r.row.counts[Counter::EzReader], 1) << free;
  }
  setMemoryProbe({});
}

TEST(MarkRecognition, AtTheChunkEnd) {
  // The text runs into the chunk's end: the zero byte after the chunk ends it.
  {
    Recognition r;
    TestChunk chunk;
    std::string line = mark::ezReader("cut by the chunk end");
    chunk.place(kChunkSize - line.size() + 7, line);
    recognize(r, chunk, kChunkSize - 300);
    EXPECT_EQ(r.row.counts[Counter::EzReader], 1);
    EXPECT_EQ(storedTexts(r.store), std::vector<std::string>{"cut by the ch"});
    EXPECT_EQ(r.answer.kind, MarkAnswer::Kind::ChunkDone);
  }
  // The mark's own search reaches the end before the text starts: counted, nothing stored.
  {
    Recognition r;
    TestChunk chunk;
    chunk.place(kChunkSize - 8, "\xFE EZ 1.2");
    recognize(r, chunk, kChunkSize - 300);
    EXPECT_EQ(r.row.counts[Counter::EzReader], 1);
    EXPECT_EQ(r.store.size(), 0u);
    EXPECT_EQ(r.answer.kind, MarkAnswer::Kind::ChunkDone);
  }
  // The spaces before the text reach the end.
  {
    Recognition r;
    TestChunk chunk;
    std::string line = "\xFE EZ 1.20 \xFE      ";
    chunk.place(kChunkSize - line.size(), line);
    recognize(r, chunk, kChunkSize - 300);
    EXPECT_EQ(r.row.counts[Counter::EzReader], 1);
    EXPECT_EQ(r.store.size(), 0u);
  }
  // No mark at all: the chunk is done.
  {
    Recognition r;
    TestChunk chunk;
    chunk.place(200, "plain text" + kLineEnd);
    recognize(r, chunk);
    EXPECT_EQ(r.answer.kind, MarkAnswer::Kind::ChunkDone);
  }
}
