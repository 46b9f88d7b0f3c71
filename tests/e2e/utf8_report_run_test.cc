// Runs of the built program with --utf8: the report file and its ANSI twin
// are the code page 437 files of the same run with each byte as its glyph,
// CR LF as LF and the program's own ANSI sequences as they are; an ESC from
// the packet shows as its arrow; texts that already are UTF-8 stay so.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.h"
#include "e2e/expected_reports.h"
#include "platform/text_format.h"
#include "support/fixtures.h"
#include "support/run_program.h"

namespace {

// The ANSI sequences the program writes into its twin.
constexpr std::array<std::string_view, 9> kOwnSequences = {"\x1b[1;44m", "\x1b[2J",  "\x1b[31m", "\x1b[32m", "\x1b[33m",
                                                           "\x1b[35m",   "\x1b[36m", "\x1b[37m", "\x1b[0m"};

std::size_t ownSequenceAt(std::string_view bytes, std::size_t at) {
  for (std::string_view sequence : kOwnSequences) {
    if (bytes.substr(at, sequence.size()) == sequence) return sequence.size();
  }
  return 0;
}

// A code page 437 report as the UTF-8 report should be: CR LF as LF, tab and
// LF kept, the program's sequences kept, every other byte as its glyph.
std::string mappedThroughTheGlyphs(std::string_view cp437) {
  std::string out;
  for (std::size_t at = 0; at < cp437.size();) {
    if (cp437.substr(at, 2) == "\r\n") {
      out += '\n';
      at += 2;
    } else if (std::size_t own = ownSequenceAt(cp437, at)) {
      out += cp437.substr(at, own);
      at += own;
    } else if (cp437[at] == '\t' || cp437[at] == '\n') {
      out += cp437[at++];
    } else {
      appendGlyphUtf8(out, static_cast<unsigned char>(cp437[at++]));
    }
  }
  return out;
}

Message messageIn(std::uint16_t conference, const std::string& markLine) {
  Message m;
  m.conference = conference;
  m.lines = {"Some text", markLine};
  return m;
}

ProgramRun runIn(const ScratchDir& dir, const std::vector<std::string>& args) {
  return runQuipletsCopy(dir.path(), dir.path(), args);
}

}  // namespace

// Boxes, bars, accents and control bytes of quiplets (bell, CR, a lone LF,
// tab, DEL, 0xFF) in the listing, the table, the charts and the Mail
// programs of both files.
TEST(Utf8ReportRun, IsTheCodePage437ReportThroughTheGlyphTable) {
  ScratchDir dir;
  writeFile(dir.file("control.dat"),
            controlDat("Caf\x82 \xB0\xB1\xB2 BBS", {{0, "Main Board"}, {3, "Se\x84nce"}, {12, "Channel 5"}}));
  MessageFile messages;
  messages.add(messageIn(0, mark::ezReader("Bell\x07 and CR\r inside")))
      .add(messageIn(0, mark::ezReader("a lone\nline feed")))
      .add(messageIn(0, mark::qmailDeluxe("tab\there, del\x7F, nbsp\xFF")))
      .add(messageIn(3, mark::relayMail("\xC9\xCD\xBB box \xDB\xDB")))
      .add(messageIn(3, mark::proDoor()))
      .add(messageIn(12, "plain"));
  writeFile(dir.file("messages.dat"), messages.bytes());

  // With the programs census, whose Mail programs report follows the charts.
  ASSERT_EQ(runIn(dir, {"messages.dat", "REPORT.TXT", "/o", "/g", "--programs"}).status, 0);
  ProgramRun run = runIn(dir, {"messages.dat", "UTF.TXT", "/o", "/g", "--programs", "--utf8"});
  ASSERT_EQ(run.status, 0) << run.err;

  std::string plain = readFile(dir.file("UTF.TXT"));
  EXPECT_NE(plain.find("Mail programs:\n"), std::string::npos);
  EXPECT_EQ(plain, mappedThroughTheGlyphs(readFile(dir.file("REPORT.TXT"))));
  EXPECT_EQ(readFile(dir.file("UTFG.TXT")), mappedThroughTheGlyphs(readFile(dir.file("REPORTG.TXT"))));
  // A look at what the mapping gives: boxes, accents, the bell's bullet and the CR's note.
  EXPECT_NE(plain.find("Café ░▒▓ BBS"), std::string::npos);
  EXPECT_NE(plain.find("\tBell• and CR♪ inside\n"), std::string::npos);
  EXPECT_NE(plain.find("┌────"), std::string::npos);
  EXPECT_EQ(plain.find('\r'), std::string::npos);
}

// An ESC from the packet never starts a sequence in a UTF-8 file: every raw
// ESC there begins one of the program's own sequences. (The code page 437
// files of the same run have '?' in its place.)
TEST(Utf8ReportRun, AnEscFromThePacketShowsAsItsArrow) {
  ScratchDir dir;
  writeFile(dir.file("control.dat"), controlDat("Evil\x1b]0;pwned\x07 BBS", {{1, "General"}}));
  MessageFile messages;
  messages.add(messageIn(1, mark::ezReader("clear\x1b[2J\x1b[5mblink\x1b]52;c;eA==\x07")));
  writeFile(dir.file("messages.dat"), messages.bytes());
  ProgramRun run = runIn(dir, {"messages.dat", "UTF.TXT", "/o", "/g", "--utf8"});
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(runIn(dir, {"messages.dat", "REPORT.TXT", "/o", "/g"}).status, 0);
  EXPECT_NE(readFile(dir.file("REPORT.TXT")).find("\tclear?[2J?[5mblink?]52;c;eA==\x07\r\n"), std::string::npos);
  EXPECT_NE(readFile(dir.file("REPORTG.TXT")).find("Evil?]0;pwned\x07 BBS"), std::string::npos);

  for (const std::string name : {"UTF.TXT", "UTFG.TXT"}) {
    std::string bytes = readFile(dir.file(name));
    SCOPED_TRACE(name);
    EXPECT_NE(bytes.find("Evil←]0;pwned• BBS"), std::string::npos);
    for (std::size_t at = bytes.find('\x1b'); at != std::string::npos; at = bytes.find('\x1b', at + 1)) {
      EXPECT_NE(ownSequenceAt(bytes, at), 0u) << "a raw ESC at " << at;
    }
  }
  std::string plain = readFile(dir.file("UTF.TXT"));
  EXPECT_NE(plain.find("\tclear←[2J←[5mblink←]52;c;eA==•\n"), std::string::npos);  // the listing
  EXPECT_EQ(plain.find('\x1b'), std::string::npos);                                // the plain file has none at all
}

// UTF-8 and code page 437 texts side by side: a board's list names its
// conferences by file names, one in UTF-8 and one in code page 437, and both
// conferences hold the same quiplet in either form. The UTF-8 report shows
// them alike, in the same columns; the code page 437 report keeps the bytes.
TEST(Utf8ReportRun, TextsThatAlreadyAreUtf8StaySo) {
  ScratchDir dir;
  installProgramCopy(dir.path());
  writeFile(dir.file("quiplets.cfg"), dosText({"BBSName=Caf\xC3\xA9 \xE2\x98\x95 BBS"}));
  writeFile(dir.file("CONFS.LST"), dosText({"CAF\xC3\x89.MSG 1", "CAF\x90.MSG 2"}));
  writeFile(dir.file("CAF\xC3\x89.MSG"), boardMessage("01-15-94", mark::ezReader("Gr\xC3\xBC\xC3\x9F"
                                                                                 "e")));
  writeFile(dir.file("CAF\x90.MSG"), boardMessage("01-15-94", mark::ezReader("Gr\x81\xE1"
                                                                             "e")));

  ASSERT_EQ(runIn(dir, {"@CONFS.LST", "CP437.TXT", "/o"}).status, 0);
  ProgramRun run = runIn(dir, {"@CONFS.LST", "UTF.TXT", "/o", "--utf8"});
  ASSERT_EQ(run.status, 0) << run.err;

  std::string utf8 = readFile(dir.file("UTF.TXT"));
  EXPECT_NE(utf8.find("\tGrüße\n\tGrüße\n"), std::string::npos);
  // The BBS name fills its 50 columns with its 10 characters and 40 spaces.
  EXPECT_NE(utf8.find("\nCafé ☕ BBS" + std::string(40 + 7 + 8 + 4, ' ') + formatText("%8s", todayText().c_str())),
            std::string::npos);
  // Both rows alike after their numbers, "CAFÉ" padded by its characters.
  const std::string counts = std::string(10 + 6, ' ') + "1";
  EXPECT_NE(utf8.find("   [1] CAFÉ" + counts), std::string::npos);
  EXPECT_NE(utf8.find("   [2] CAFÉ" + counts), std::string::npos);
  EXPECT_NE(utf8.find("  [1] CAFÉ:      \n"), std::string::npos);
  EXPECT_NE(utf8.find("  [2] CAFÉ:      \n"), std::string::npos);

  std::string cp437 = readFile(dir.file("CP437.TXT"));
  EXPECT_NE(cp437.find("\tGr\x81\xE1"
                       "e\r\n\tGr\xC3\xBC\xC3\x9F"
                       "e\r\n"),
            std::string::npos);
  EXPECT_NE(cp437.find("   [1] CAF\xC3\x89" + std::string(9 + 6, ' ') + "1"), std::string::npos);
  EXPECT_NE(cp437.find("   [2] CAF\x90" + counts), std::string::npos);
}
