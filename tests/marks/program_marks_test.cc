// The mark lines of the program census, on real lines: the 206 lines of the
// SWAG extract (1993-96 readers and relays, with quotes and FidoNet origins
// among them that are no marks), and lines in the forms today's software
// writes.

#include "marks/program_marks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "support/fixtures.h"

namespace {

using Kind = MarkLine::Kind;

struct Expected {
  std::string_view start;  // the line's first characters (UTF-8 glyphs of its code page 437 bytes)
  Kind kind;
  std::string_view name;
};

// What each reader and relay line of the extract gives, by the start of the line.
const Expected kRealLines[] = {
    {" ■ SPEED 1·30 #666 ■", Kind::Program, "SPEED"},
    {" * PostLink(tm) v1.0", Kind::RelayTag, "PostLink"},
    {" * PostLink(tm) v1.20", Kind::RelayTag, "PostLink"},
    {" ■ DeLuxe²/386 1.25 #5060 ■", Kind::Program, "DeLuxe²"},
    {" ■ KingQWK 1.05 # 182 ■", Kind::Program, "KingQWK"},
    {" ■ RoseMail 2.10ß:", Kind::RelayTag, "RoseMail"},
    {" ■ RoseMail 2.55ß:", Kind::RelayTag, "RoseMail"},
    {" ■ JABBER v1.2 #18 ■", Kind::Program, "JABBER"},
    {" ■ OLX 2.1 TD ■", Kind::Program, "OLX"},
    {" * OLX 2.1 TD *", Kind::Program, "OLX"},
    {" * OLX 2.2 *", Kind::Program, "OLX"},
    {" ■ RNET 2.00m:", Kind::RelayTag, "RNET"},
    {" ■ RNET 2.00b:", Kind::RelayTag, "RNET"},
    {" ■ RNet 1.08R:■", Kind::RelayTag, "RNet"},
    // A hub's own tag: a name and a number; it is a relay tag by its place,
    // after the reader's line of the same message.
    {" * Channel 1(R) *", Kind::Program, "Channel"},
    {" ■ SLMR 2.1a ■", Kind::Program, "SLMR"},
    {" * SLMR 2.1a *", Kind::Program, "SLMR"},
    {" * SLMR 2.0 *", Kind::Program, "SLMR"},
    {" ■ RoseReader 2.10ß P003288", Kind::Program, "RoseReader"},
    {" ■ RM 1.2 00308 ■", Kind::Program, "RM"},
    {" ■ RM 1.0  ■", Kind::Program, "RM"},
    {" ■ KMail 3.00d Twin Peaks", Kind::Program, "KMail"},
    {" * QMPro 1.50 4 *", Kind::Program, "QMPro"},
};

// The bytes of a hex text.
std::string fromHex(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return bytes;
}

struct ExtractLine {
  std::string kind;   // reader-mark, relay-tag..., arrow-quote(not a mark), fido-origin
  std::string bytes;  // the line in code page 437
};

std::vector<ExtractLine> readExtract() {
  std::ifstream file(std::string(QUIPLETS_SOURCE_DIR) + "/tests/data/realdata/swag-marklines/marklines.tsv");
  std::vector<ExtractLine> lines;
  std::string row;
  std::getline(file, row);  // the column names
  while (std::getline(file, row)) {
    std::vector<std::string> columns;
    std::stringstream fields(row);
    for (std::string field; std::getline(fields, field, '\t');) columns.push_back(field);
    if (columns.size() == 5) lines.push_back({columns[0], fromHex(columns[4])});
  }
  return lines;
}

}  // namespace

TEST(ProgramMarks, EveryLineOfTheRealExtractGivesItsProgramOrNone) {
  std::vector<ExtractLine> lines = readExtract();
  ASSERT_EQ(lines.size(), 206u);
  MarkLineReader reader;
  int programs = 0;
  int tags = 0;
  for (const ExtractLine& line : lines) {
    std::string shown = cp437ToUtf8(line.bytes);
    SCOPED_TRACE(line.kind + ": " + shown);
    MarkLine mark = reader.read(line.bytes);
    if (line.kind.rfind("reader-mark", 0) != 0 && line.kind.rfind("relay-tag", 0) != 0) {
      EXPECT_EQ(mark.kind, Kind::None);  // quotes ("-> ") and FidoNet origins
      continue;
    }
    const Expected* expected = nullptr;
    for (const Expected& e : kRealLines) {
      if (shown.rfind(std::string(e.start), 0) == 0) expected = &e;
    }
    ASSERT_NE(expected, nullptr) << "a real line without its expected program";
    EXPECT_EQ(mark.kind, expected->kind);
    EXPECT_EQ(cp437ToUtf8(mark.name.view()), expected->name);
    (mark.kind == Kind::Program ? programs : tags) += 1;
  }
  EXPECT_EQ(programs, 32);
  EXPECT_EQ(tags, 39);
}

TEST(ProgramMarks, TodaysFormsAndLinesThatAreNoMarks) {
  // Lines in the forms today's readers, tossers and BBS programs write them.
  const Expected cases[] = {
      {"--- MultiMail/Linux v0.52", Kind::Program, "MultiMail"},
      {"--- MultiMail/Win v0.49", Kind::Program, "MultiMail"},
      {" ■ Synchronet ■ Vertrauen ■ Home of Synchronet ■ [vert/cvs/bbs].synchro.net", Kind::Program, "Synchronet"},
      {"--- SBBSecho 3.20-Linux", Kind::Program, "SBBSecho"},
      {"--- Mystic BBS v1.12 A48 2022/07/15 (Linux/64)", Kind::Program, "Mystic BBS"},
      {"--- GoldED+/LNX 1.1.5-b20180707", Kind::Program, "GoldED+"},
      {"--- D'Bridge 3.99 SR41", Kind::Program, "D'Bridge"},
      {"--- Blue Wave/386 v2.30", Kind::Program, "Blue Wave"},
      {"~~~ Tagger V1.0", Kind::Program, "Tagger"},  // the fourth mark, with a made-up name
      {"   * MR/2 2.31 #120 * tagline", Kind::Program, "MR/2"},
      {" * QNet 2.04: Harbor Hub", Kind::RelayTag, "QNet"},
      // No marks:
      {" * Origin: Vertrauen - Riverside County, California (1:103/705)", Kind::None, ""},
      {"---", Kind::None, ""},
      {"--- ", Kind::None, ""},
      {"----------------------------------------", Kind::None, ""},
      {"--- 2 of 3 ---", Kind::None, ""},
      {"-> OLX 2.2 quoted", Kind::None, ""},
      {"> * OLX 2.2 * quoted tagline", Kind::None, ""},
      {"*OLX 2.2", Kind::None, ""},
      {"* * *", Kind::None, ""},
      {"* Note: call 555-1234", Kind::None, ""},
      {"* Call me at 555-1234", Kind::None, ""},  // a version only three words on
      {"* first point", Kind::None, ""},
      {" * \x1b[31mOLX 2.2", Kind::None, ""},
  };
  MarkLineReader reader;
  for (const Expected& c : cases) {
    std::string bytes = utf8ToCp437(c.start);
    SCOPED_TRACE(std::string(c.start));
    MarkLine mark = reader.read(bytes);
    EXPECT_EQ(mark.kind, c.kind);
    EXPECT_EQ(cp437ToUtf8(mark.name.view()), c.name);
  }
}

TEST(ProgramMarks, OneProgramIsOneNameWithoutSignsAndPlatform) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"PostLink(tm)", "PostLink"},
      {"PostLink(TM)", "PostLink"},
      {"Channel(R)", "Channel"},
      {"DeLuxe\xFD/386", "DeLuxe\xFD"},
      {"GoldED+/LNX", "GoldED+"},
      {"MultiMail/Win32", "MultiMail"},
      {"Tool/Win/Linux", "Tool"},
      {"MR/2", "MR/2"},  // "/2" is part of that name
      {"Blue Wave/QWK", "Blue Wave/QWK"},
      {"/DOS", "/DOS"},
      {"A Very Long Program Name Indeed", "A Very Long Program Name"},  // 24 characters kept
  };
  for (const auto& [written, counted] : cases) EXPECT_EQ(programNameOf(written).view(), counted) << written;
}

TEST(ProgramMarks, TheSysopsFormsComeFirstInTheirOrder) {
  std::vector<ProgramMarkForm> forms(4);
  forms[0].start = "\xAF\xAF MyDoor";  // » MyDoor
  forms[0].name = "MyDoor";
  forms[1].start = "* olx";  // compared without regard to case: takes OLX's lines
  forms[1].name = "Off-Line Xpress";
  forms[2].start = "* Note";  // no program at all
  forms[3].start = "--- Hub";
  forms[3].name = "Hub Tosser";
  forms[3].relayTag = true;
  MarkLineReader reader(forms);
  struct Case {
    std::string line;
    Kind kind;
    std::string_view name;
  } cases[] = {
      {"  \xAF\xAF MyDoor by the sysop", Kind::Program, "MyDoor"},
      {" * OLX 2.2 * tagline", Kind::Program, "Off-Line Xpress"},
      {" * Note 5 of 7", Kind::None, ""},
      {"--- Hub/Linux 1.0", Kind::RelayTag, "Hub Tosser"},
      {" * SLMR 2.1a * built-in rules for the rest", Kind::Program, "SLMR"},
  };
  for (const Case& c : cases) {
    MarkLine mark = reader.read(c.line);
    EXPECT_EQ(mark.kind, c.kind) << c.line;
    EXPECT_EQ(mark.name.view(), c.name) << c.line;
  }
  EXPECT_TRUE(reader.mayStartMarkLine(0xAF));
  EXPECT_TRUE(reader.mayStartMarkLine('~'));
  EXPECT_FALSE(reader.mayStartMarkLine('x'));
}

TEST(ProgramMarks, TheMemoOfLinesMetAnswersEveryLineAsTheReaderDoes) {
  // Lines made of marks, names, versions, labels and quiplets, some of them
  // ending where the memo's bytes end, each answered by the memo after the
  // lines before it, with and without the sysop's forms.
  const std::vector<std::string> pieces = {
      "\xFE",       "* ",  "--- ", "~~~ ",  "-> ",  "*",       "---",   " ",       "  ",
      "\t",         "OLX", "EZ",   "Blue",  "Wave", "Origin:", "Note:", "MR/2",    "PostLink(tm)",
      "1.20",       "v2",  "2.2a", "#5060", "\xFE", "Harbor",  "Hub",   "quiplet", "AVeryLongProgramNameOfThirtyChars",
      "Dx\xFD/386", "a",   "Q",    "SLMR"};
  std::vector<ProgramMarkForm> forms(2);
  forms[0].start = "* olx";
  forms[0].name = "Off-Line Xpress";
  forms[1].start = "--- Hub Tosser Of The Region";  // longer than the memo's bytes
  forms[1].name = "Hub";
  std::mt19937 random(5);
  for (const MarkLineReader& reader : {MarkLineReader(), MarkLineReader(forms)}) {
    MarkLineMemo memo;
    for (int i = 0; i < 20000; ++i) {
      std::string line;
      for (std::size_t k = 1 + random() % 6; k > 0; --k) {
        line += pieces[random() % pieces.size()];
        if (random() % 2) line += ' ';
      }
      if (random() % 4 == 0) line.resize(random() % 40);
      MarkLine expected = reader.read(line);
      MarkLine answered = memo.read(reader, line);
      ASSERT_EQ(answered.kind, expected.kind) << line;
      ASSERT_EQ(answered.name.view(), expected.name.view()) << line;
    }
  }
}
