#include "packet/control_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/run_capture.h"
#include "support/run_program.h"

namespace {

/// Control files of real packets (see data/SOURCE.txt).
std::string realFile(const std::string& name) { return sourceDirectory() + "/tests/packet/data/" + name; }

/// The header and pairs of a control file read into a fresh table.
struct ControlRead {
  Options options;
  Input input;
  ConferenceTable table;
};

/// Writes `bytes` as control.dat and runs the three reader phases over it.
void readControl(const std::string& bytes, ControlRead& read) {
  ScratchDir dir;
  writeFile(dir.file("control.dat"), bytes);
  read.input.controlPath = dir.file("control.dat");
  DosTextReader file;
  openControlFile(read.input, file);
  readControlHeader(file, read.options, read.input);
  readControlFile(file, read.table);
  EXPECT_FALSE(file.isOpen());
}

/// Number and name of the used rows, as "number:name".
std::vector<std::string> usedRows(const ConferenceTable& table) {
  // Rows after the first empty name are left out here, even when they hold data; tests that care
  // about those look at the table itself.
  std::vector<std::string> rows;
  for (std::size_t i = 0; i < table.usedCount(); ++i) {
    rows.push_back(table.row(i).number.str() + ":" + table.row(i).name.str());
  }
  return rows;
}

std::string elevenHeaderLines(const std::string& bbsName = "My BBS") {
  std::string text = bbsName + "\r\n";
  for (int i = 2; i <= 11; ++i) text += "header " + std::to_string(i) + "\r\n";
  return text;
}

}  // namespace

// Text before the first digit is skipped, and after it the first character that is no digit ends
// the number, so "1 2" gives 1 and not 12. At most four digits are kept. A line without a usable
// digit gives an empty number, which ends the reading of pairs.
TEST(ControlFileNumberLine, TakesDigitsWithinTheFirstFivePositions) {
  struct Case {
    const char* line;
    const char* number;
  };
  const Case cases[] = {
      {"0\n", "0"},                                                    // conference 0 is a valid row
      {"  7\n", "7"},        {"No. 5\n", "5"},   {"1 2\n", "1"},       // digit, space, digit
      {"ABCDE5\n", ""},                                                // first digit at position 5
      {"    9\n", "9"},                                                // first digit at position 4
      {"12\n", "12"},        {"9999\n", "9999"}, {"12345\n", "1234"},  // a fifth digit does not fit the field
      {"1234567\n", "1234"}, {"-3\n", "3"},      {"\n", ""},          {"", ""},
      {"\x82\x31\n", "1"},  // a byte above 0x7F is no digit
  };
  for (const Case& c : cases) EXPECT_EQ(numberOfLine(c.line).str(), c.number) << '"' << c.line << '"';
}

// Leading characters are skipped up to the first letter or digit. In "A-B" the dash stays because
// B follows it; in "Rock 'n' Roll" the space after Rock is followed by a quote, so neither of the
// two counts and the name ends there. A single space between words survives by the same rule.
TEST(ControlFileNameLine, KeepsACharacterWhileItOrTheNextIsALetterOrDigit) {
  struct Case {
    const char* line;
    const char* name;
  };
  const Case cases[] = {
      {"Main Board\n", "Main Board"},
      {"  Sysop's Corner\n", "Sysop's Corner"},
      {"Rock 'n' Roll\n", "Rock"},
      {"R&D -- Labs\n", "R&D"},
      {"Q & A\n", "Q"},
      {"A-B\n", "A-B"},
      {"Caf\x82 Society\n", "Caf"},  // é is 0x82 in code page 437
      {" LONG CONFERENCE NAME HERE\n", "LONG CONFERENCE NAM"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ\n", "ABCDEFGHIJKLMNOPQRS"},  // a twentieth character does not fit
      {"General Discussion\n", "General Discussion"},
      {"Main Board", "Main Board"},  // the last line of a file, without its line feed
      {"Trailing.\n", "Trailing"},
      {"-- Net.Mail --\n", "Net.Mail"},
      {"\n", ""},
      {"", ""},
      {"--- *** ---\n", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(nameOfLine(c.line).str(), c.name) << '"' << c.line << '"';
}

// The limit is a position in the line, leading blanks included, and not a count of the characters
// kept. Indented names therefore lose characters at their end.
TEST(ControlFileNameLine, OnlyPositionsBelowTwentyContribute) {
  EXPECT_EQ(nameOfLine("                  XY\n").str(), "XY");  // positions 18 and 19
  EXPECT_EQ(nameOfLine("                   XY\n").str(), "X");  // position 19 only
  EXPECT_EQ(nameOfLine("                    XY\n").str(), "");  // nothing below 20
}

TEST(ControlFile, AStandardFileGivesTheNameAndOneRowPerPairEndedByTheWelcomeLine) {
  ControlRead read;
  readControl(controlDat("The Board", {{0, "Main Board"}, {1, "  Sysop's Corner"}, {300, "Q & A"}}), read);
  EXPECT_EQ(read.input.bbsName, "The Board");
  EXPECT_EQ(usedRows(read.table), (std::vector<std::string>{"0:Main Board", "1:Sysop's Corner", "300:Q"}));
  EXPECT_EQ(read.table.row(3).number, "");
  EXPECT_EQ(read.table.row(3).name, "");
  EXPECT_EQ(read.table.row(0).counts[Counter::Messages], 0);
}

TEST(ControlFile, TheBbsNameKeepsItsSpacesAndAtMostFiftyCharacters) {
  ControlRead spaced;
  readControl(controlDat("  Spaced Out BBS  ", {{1, "Main"}}), spaced);
  EXPECT_EQ(spaced.input.bbsName, "  Spaced Out BBS  ");

  ControlRead longName;
  std::string sixty = std::string(30, 'A') + std::string(30, 'B');
  readControl(controlDat(sixty, {{1, "Main"}}), longName);
  EXPECT_EQ(longName.input.bbsName, sixty.substr(0, 50));
  EXPECT_EQ(usedRows(longName.table), (std::vector<std::string>{"1:Main"}));
}

TEST(ControlFile, ANameFromTheConfigurationStaysAndLineOneIsSkipped) {
  ControlRead read;
  read.options.bbsName = "Configured";
  read.options.bbsNameSet = true;
  readControl(controlDat("From Control", {{4, "Four"}}), read);
  EXPECT_EQ(read.input.bbsName, "Configured");
  EXPECT_EQ(usedRows(read.table), (std::vector<std::string>{"4:Four"}));
}

TEST(ControlFile, AHeaderLineOfOneHundredCharactersShiftsEveryLaterLine) {
  // The first read takes 79 bytes; the rest of line 1 counts as line 2, so
  // line 11 (the conference count, here 1) is read as the first number line
  // and the number line 5 as its name.
  ControlRead read;
  std::string hundred(100, 'N');
  readControl(controlDat(hundred, {{5, "Five"}, {6, "Six"}}), read);
  EXPECT_EQ(read.input.bbsName, std::string(50, 'N'));
  EXPECT_EQ(usedRows(read.table), (std::vector<std::string>{"1:5"}));
}

TEST(ControlFile, AFileOfFewerThanThirteenLinesGivesAnEmptyTable) {
  for (int lines = 0; lines <= 12; ++lines) {
    std::string text;
    for (int i = 1; i <= lines; ++i) text += std::to_string(i) + "\r\n";
    ControlRead read;
    readControl(text, read);
    EXPECT_EQ(read.table.usedCount(), 0u) << lines;
    EXPECT_EQ(read.input.bbsName, lines >= 1 ? "1" : "") << lines;
  }
}

TEST(ControlFile, ALastNameLineWithoutALineFeedEndsTheTableAfterIt) {
  ControlRead read;
  readControl(elevenHeaderLines() + "1\r\nOne\r\n2\r\nTwo", read);
  EXPECT_EQ(usedRows(read.table), (std::vector<std::string>{"1:One", "2:Two"}));
  EXPECT_TRUE(read.table.isEndRow(2));
}

TEST(ControlFile, ALastNameLineWithALineFeedEndsTheTableAtTheEmptyNumberLine) {
  ControlRead read;
  readControl(elevenHeaderLines() + "1\r\nOne\r\n2\r\nTwo\r\n", read);
  EXPECT_EQ(usedRows(read.table), (std::vector<std::string>{"1:One", "2:Two"}));
  EXPECT_EQ(read.table.row(2).number, "");
}

// An empty number stops the reading, but an empty name does not: it only ends the used rows. Here
// usedCount is 1 while rows 1 and 2 still hold what was read, so filled rows and used rows are not
// the same thing.
TEST(ControlFile, AnEmptyNameEndsTheTableButLaterPairsAreStillRead) {
  ControlRead read;
  readControl(controlDat("BBS", {{1, "Main"}, {2, "-- **"}, {3, "Third"}}), read);
  EXPECT_EQ(usedRows(read.table), (std::vector<std::string>{"1:Main"}));
  EXPECT_EQ(read.table.row(1).number, "2");
  EXPECT_EQ(read.table.row(1).name, "");
  EXPECT_EQ(read.table.row(2).number, "3");
  EXPECT_EQ(read.table.row(2).name, "Third");
  EXPECT_TRUE(read.table.isEndRow(3));
}

TEST(ControlFile, AnEndOfFileByteEndsTheFile) {
  ControlRead read;
  // The literal is split after \x1A because a hex escape takes every hex digit that follows, and
  // the 2 would become part of it. The byte 0x1A is the DOS end-of-file mark, so the second pair
  // is not seen.
  readControl(elevenHeaderLines() + "1\r\nOne\r\n\x1A" + "2\r\nTwo\r\n", read);
  EXPECT_EQ(usedRows(read.table), (std::vector<std::string>{"1:One"}));
}

TEST(ControlFile, NoRowIsWrittenPastTheTwoHundredFiftySixth) {
  // 255 leaves one row free for the end row, 256 fills the table to its last row, and 257 and 1000
  // have pairs that must be dropped without touching the rows before them.
  for (int conferences : {255, 256, 257, 1000}) {
    std::vector<Conference> list;
    for (int i = 0; i < conferences; ++i) list.push_back({i + 1, "Conf " + std::to_string(i + 1)});
    ControlRead read;
    readControl(controlDat("Big", list), read);
    std::size_t filled = std::min<std::size_t>(static_cast<std::size_t>(conferences), kConferenceRows);
    EXPECT_EQ(read.table.usedCount(), filled) << conferences;
    EXPECT_EQ(read.table.row(filled - 1).number, std::to_string(filled)) << conferences;
    EXPECT_EQ(read.table.row(filled - 1).name, "Conf " + std::to_string(filled)) << conferences;
  }
}

TEST(ControlFile, RealPcBoardFileKeepsTheCodePage437BytesOfItsName) {
  ControlRead read;
  readControl(readFile(realFile("pcboard-control.dat")), read);
  EXPECT_EQ(read.input.bbsName, "\xAE\xAE PCBoard Professional Bulletin Board \xAF\xAF");
  EXPECT_EQ(usedRows(read.table), (std::vector<std::string>{"0:Main Board"}));
}

TEST(ControlFile, RealFileWithoutItsNumberLinesGivesAnEmptyTable) {
  // This packet's control file lists its two conference names without their
  // number lines: "Main Board" stands where the first number is looked for.
  ControlRead read;
  readControl(readFile(realFile("multicnf-CONTROL.DAT")), read);
  EXPECT_EQ(read.input.bbsName, "MultiConf Demo BBS");
  EXPECT_EQ(read.table.usedCount(), 0u);
}

TEST(ControlFile, RealUpperCaseFileIsFoundUnderItsLowerCaseName) {
  ScratchDir dir;
  std::filesystem::copy_file(realFile("testbbs-CONTROL.DAT"), dir.file("CONTROL.DAT"));
  Options options;
  Input input;
  input.controlPath = dir.file("control.dat");
  ConferenceTable table;
  DosTextReader file;
  openControlFile(input, file);
  readControlHeader(file, options, input);
  readControlFile(file, table);
  EXPECT_EQ(input.bbsName, "Another Fine ViSiON/3 BBS");
  EXPECT_EQ(usedRows(table), (std::vector<std::string>{"1:General Discussion", "0:Private Mail"}));
}

TEST(ControlFile, AMissingFileEndsTheRunWithTheSystemError) {
  ScratchDir dir;
  Options options;
  Input input;
  input.controlPath = dir.file("control.dat");
  DosTextReader file;
  PhaseEnd end = runPhase([&] { openControlFile(input, file); });
  EXPECT_TRUE(end.ended);
  EXPECT_EQ(end.status, 1);
  EXPECT_EQ(end.err, "\a\nCould not find \"" + dir.file("control.dat") + "\": No such file or directory\n");
}

TEST(ControlFile, InListModeAMissingFileIsNoError) {
  ScratchDir dir;
  Options options;
  Input input;
  input.listMode = true;
  input.controlPath = dir.file("control.dat");
  DosTextReader file;
  PhaseEnd end = runPhase([&] { openControlFile(input, file); });
  EXPECT_FALSE(end.ended);
  EXPECT_EQ(end.err, "");
  EXPECT_FALSE(file.isOpen());
}

// ---- The walk modes' reading: lines whole, every pair, whole numbers and names

namespace {

/// Writes `bytes` as control.dat and reads it as the walk modes do.
void readWhole(const std::string& bytes, ControlRead& read) {
  ScratchDir dir;
  writeFile(dir.file("control.dat"), bytes);
  read.input.controlPath = dir.file("control.dat");
  DosTextReader file;
  openControlFile(read.input, file);
  readWholeControlFile(file, read.options, read.input);
  EXPECT_FALSE(file.isOpen());
}

}  // namespace

TEST(WholeControlFileNumberLine, TakesEveryDigitAfterTheFirstFivePositionsSkip) {
  struct Case {
    const char* line;
    long number;  // -1: no number, the list ends
  };
  const Case cases[] = {
      {"0", 0},
      {"  7", 7},
      {"No. 301", 301},
      {"1 2", 1},
      {"ABCDE5", -1},
      {"    9", 9},
      {"12345", 12345},
      {"65000", 65000},
      {"65535", 65535},
      {"65536", 65536},
      {"99999999", 65536},  // over 65535,
                            // however far
      {"0000000042", 42},   // leading zeros allowed
      {"-3", 3},
      {"", -1},
      {"\x82\x31", 1},
      {"WELCOME", -1},
  };
  for (const Case& c : cases) {
    std::optional<std::uint32_t> number = wholeNumberOfLine(c.line);
    EXPECT_EQ(number ? static_cast<long>(*number) : -1L, c.number) << '"' << c.line << '"';
  }
}

TEST(WholeControlFileNameLine, KeepsTheBytesAsWrittenWithoutTheSpacesAtItsEnds) {
  struct Case {
    const char* line;
    const char* name;
    bool endsList;
  };
  const std::string seventy(70, 'x');
  const Case cases[] = {
      {"Games & Puzzles", "Games & Puzzles", false},
      {"Caf\x82 Soci\x82t\x82", "Caf\x82 Soci\x82t\x82", false},                          // code page 437
      {"Caf\xC3\xA9 Soci\xC3\xA9t\xC3\xA9", "Caf\xC3\xA9 Soci\xC3\xA9t\xC3\xA9", false},  // UTF-8
      {"-= Trading Post =-", "-= Trading Post =-", false},
      {"   Rock 'n' Roll   ", "Rock 'n' Roll", false},
      {"R&D -- Labs", "R&D -- Labs", false},
      {"\xD0\x9D\xD0\xBE\xD0\xB2\xD0\xBE\xD1\x81\xD1\x82\xD0\xB8",
       "\xD0\x9D\xD0\xBE\xD0\xB2\xD0\xBE\xD1\x81\xD1\x82\xD0\xB8", false},  // Cyrillic: no ASCII letter, still a name
      {"\xE4\xBC\x9A\xE8\xAD\xB0", "\xE4\xBC\x9A\xE8\xAD\xB0", false},      // CJK
      {"", "", true},
      {"   ", "", true},
      {"--- *** ---", "--- *** ---", true},  // punctuation only ends the list, as today
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wholeNameOfLine(c.line).str(), c.name) << '"' << c.line << '"';
    EXPECT_EQ(endsWholeList(c.line), c.endsList) << '"' << c.line << '"';
  }
  // Up to 64 bytes; a UTF-8 name is cut at a character boundary, and a cut
  // that leaves a space at its end drops it.
  EXPECT_EQ(wholeNameOfLine(seventy).str(), std::string(64, 'x'));
  std::string twoByteLetters;
  for (int i = 0; i < 40; ++i) twoByteLetters += "\xD0\x96";  // 80 bytes
  EXPECT_EQ(wholeNameOfLine("x" + twoByteLetters).str(), "x" + twoByteLetters.substr(0, 62));
  EXPECT_EQ(wholeNameOfLine(std::string(63, 'y') + " z").str(), std::string(63, 'y'));
  // In code page 437 every byte is a character: cut at 64.
  EXPECT_EQ(wholeNameOfLine("x" + std::string(70, '\x82')).str(), "x" + std::string(63, '\x82'));
}

TEST(WholeControlFile, ReadsEveryPairWithItsWholeNumberAndName) {
  std::vector<Conference> pairs;
  for (int i = 0; i < 300; ++i) pairs.push_back({i * 217, "Conference number " + std::to_string(i * 217)});
  ControlRead read;
  readWhole(controlDat("Hub BBS", pairs), read);
  EXPECT_EQ(read.input.bbsName, "Hub BBS");
  EXPECT_EQ(read.input.conferences.form(), TableForm::Whole);
  ASSERT_EQ(read.input.conferences.usedCount(), 300u);
  EXPECT_EQ(read.input.conferences.rowCount(), 301u);  // and the end row
  EXPECT_EQ(usedRows(read.input.conferences).back(), "64883:Conference number 64883");
  EXPECT_EQ(read.input.conferencesSkipped, 0u);
  EXPECT_EQ(skippedConferencesLine(read.input), "");
}

TEST(WholeControlFile, APairOfANumberOver65535IsSkippedAndCounted) {
  ControlRead read;
  readWhole(controlDat("Hub BBS", {{1, "One"}, {70000, "Too High"}, {65535, "Highest"}, {100000, "Far Too High"}}),
            read);
  EXPECT_EQ(usedRows(read.input.conferences), (std::vector<std::string>{"1:One", "65535:Highest"}));
  EXPECT_EQ(read.input.conferencesSkipped, 2u);
  EXPECT_EQ(skippedConferencesLine(read.input),
            "2 conferences of \"" + read.input.controlPath.str() + "\" skipped: numbers over 65535");
  // A packet's control file goes by its name in the packet, wherever it was unpacked.
  read.input.extension = ".QWK";
  EXPECT_EQ(skippedConferencesLine(read.input), "2 conferences of \"control.dat\" skipped: numbers over 65535");
}

TEST(WholeControlFile, LinesAreReadWholeAndTheListEndsAsToday) {
  // A header line of 100 bytes is one line, not two: nothing shifts.
  std::string text = std::string(100, 'B') + "\r\n";
  for (int i = 2; i <= 11; ++i) text += "header " + std::to_string(i) + "\r\n";
  text += "0042\r\n" + std::string(90, 'N') + "\r\n";
  text += "7\r\n  Seven  \r\n";
  text += "8\r\n-- --\r\n";  // a name of punctuation only ends the list
  text += "9\r\nNine\r\n";
  ControlRead read;
  readWhole(text, read);
  EXPECT_EQ(read.input.bbsName, std::string(50, 'B'));
  EXPECT_EQ(usedRows(read.input.conferences), (std::vector<std::string>{"42:" + std::string(64, 'N'), "7:Seven"}));

  // The last name line without its line feed is a pair too; a file of no pairs is an empty table.
  ControlRead last;
  readWhole(elevenHeaderLines() + "5\r\nLast", last);
  EXPECT_EQ(usedRows(last.input.conferences), (std::vector<std::string>{"5:Last"}));
  ControlRead empty;
  readWhole(elevenHeaderLines(), empty);
  EXPECT_EQ(empty.input.conferences.usedCount(), 0u);
  EXPECT_EQ(empty.input.conferences.rowCount(), 1u);
}

TEST(WholeControlFile, SixtyFiveThousandFiveHundredAndThirtySixConferencesAreReadWhole) {
  std::string text = elevenHeaderLines("Big Hub");
  for (int n = 65535; n >= 0; --n) text += std::to_string(n) + "\r\nEcho " + std::to_string(n) + "\r\n";
  ControlRead read;
  readWhole(text, read);
  const ConferenceTable& table = read.input.conferences;
  ASSERT_EQ(table.usedCount(), 65536u);
  EXPECT_EQ(table.row(0).number, "65535");
  EXPECT_EQ(table.row(65535).name, "Echo 0");
  EXPECT_TRUE(table.isEndRow(65536));
}
