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
#include "support/json_leaves.h"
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
// programs of both files; the bell and the CR, which a code page 437 file
// writes as '?', show as their glyphs.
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
  // The code page 437 file writes the bell and the CR from the packet as '?';
  // the UTF-8 one shows their glyphs, which start nothing.
  std::string cp437 = readFile(dir.file("REPORT.TXT"));
  const std::string asked = "\tBell? and CR? inside\r\n";
  std::size_t at = cp437.find(asked);
  ASSERT_NE(at, std::string::npos);
  cp437.replace(at, asked.size(), "\tBell\x07 and CR\r inside\r\n");
  EXPECT_EQ(plain, mappedThroughTheGlyphs(cp437));
  EXPECT_EQ(readFile(dir.file("UTFG.TXT")), mappedThroughTheGlyphs(readFile(dir.file("REPORTG.TXT"))));
  // A look at what the mapping gives: boxes, accents, the bell's bullet and the CR's note.
  EXPECT_NE(plain.find("Café ░▒▓ BBS"), std::string::npos);
  EXPECT_NE(plain.find("\tBell• and CR♪ inside\n"), std::string::npos);
  EXPECT_NE(plain.find("┌────"), std::string::npos);
  EXPECT_EQ(plain.find('\r'), std::string::npos);
}

// An ESC from the packet never starts a sequence in a UTF-8 file: every raw
// ESC there begins one of the program's own sequences. (The code page 437
// files of the same run have '?' in its place, and in the bell's.)
TEST(Utf8ReportRun, AnEscFromThePacketShowsAsItsArrow) {
  ScratchDir dir;
  writeFile(dir.file("control.dat"), controlDat("Evil\x1b]0;pwned\x07 BBS", {{1, "General"}}));
  MessageFile messages;
  messages.add(messageIn(1, mark::ezReader("clear\x1b[2J\x1b[5mblink\x1b]52;c;eA==\x07")));
  writeFile(dir.file("messages.dat"), messages.bytes());
  ProgramRun run = runIn(dir, {"messages.dat", "UTF.TXT", "/o", "/g", "--utf8"});
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(runIn(dir, {"messages.dat", "REPORT.TXT", "/o", "/g"}).status, 0);
  EXPECT_NE(readFile(dir.file("REPORT.TXT")).find("\tclear?[2J?[5mblink?]52;c;eA==?\r\n"), std::string::npos);
  EXPECT_NE(readFile(dir.file("REPORTG.TXT")).find("Evil?]0;pwned? BBS"), std::string::npos);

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

// Texts from outside in the UTF-8 outputs: a quiplet and a ProgramMark name
// that their capacities cut inside a character keep their whole characters
// and stay UTF-8; a ProgramMark name with characters that code page 437 lacks
// stays UTF-8; a BBS name and a program name with a right-to-left override
// turn nothing around (dropped from the UTF-8 report, kept in the JSON
// document, isolated in the web page), and neither does a conference name in
// the CSV.
TEST(Utf8ReportRun, TextsFromOutsideReachTheUtf8OutputsWholeAndTurnNothingAround) {
  ScratchDir dir;
  installProgramCopy(dir.path());
  const std::string override = "\xE2\x80\xAE";
  writeFile(dir.file("quiplets.cfg"),
            dosText({"BBSName=Ev" + override + "il 12 BBS", "ProgramMark=* Mix|D\xC3\xA9luxe \xE6\x97\xA5\xE6\x9C\xAC",
                     // 26 bytes: cut to 24 inside its last character.
                     "ProgramMark=* Cut|D\xC3\xA9luxe \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE"
                     "\xE8\xAA\xAD\xE8\x80\x85"}));
  writeFile(dir.file("control.dat"), controlDat("Text BBS", {{1, "General"}}));
  // A quiplet of 81 bytes, cut to 80 inside its last character.
  const std::string quiplet = "\xC3\xA9" + std::string(77, 'x') + "\xC3\xA9";
  MessageFile messages;
  messages.add(messageIn(1, "* Mix 1.0 * one")).add(messageIn(1, "* Cut 1.0 * two"));
  messages.add(messageIn(1, "--- Evil" + override + " 2.0")).add(messageIn(1, mark::ezReader(quiplet)));
  writeFile(dir.file("messages.dat"), messages.bytes());
  ProgramRun run =
      runIn(dir, {"messages.dat", "UTF.TXT", "/o", "--programs", "--utf8", "--json", "run.json", "--html", "run.html"});
  ASSERT_EQ(run.status, 0) << run.err;

  const std::string cutQuiplet = "é" + std::string(77, 'x');
  std::string utf8 = readFile(dir.file("UTF.TXT"));
  EXPECT_NE(utf8.find("\t" + cutQuiplet + "\n"), std::string::npos);
  EXPECT_NE(utf8.find("        Déluxe 日本" + std::string(35 - 9, ' ') + "1\n"), std::string::npos);
  EXPECT_NE(utf8.find("        Déluxe 日本語の読" + std::string(35 - 12, ' ') + "1\n"), std::string::npos);
  EXPECT_NE(utf8.find("        Evil" + std::string(35 - 4, ' ') + "1\n"), std::string::npos);
  EXPECT_NE(utf8.find("\nEvil 12 BBS   "), std::string::npos);
  EXPECT_EQ(utf8.find(override), std::string::npos);

  std::map<std::string, std::string> json = jsonLeaves(dir.file("run.json"));
  EXPECT_EQ(json["quiplets.0.text"], jsonQuoted(cutQuiplet));
  EXPECT_EQ(json["bbsName"], jsonQuoted("Ev" + override + "il 12 BBS"));
  std::vector<std::string> names;
  for (int i = 0; json.count("programs.run." + std::to_string(i) + ".name"); ++i) {
    names.push_back(json["programs.run." + std::to_string(i) + ".name"]);
  }
  EXPECT_EQ(names, (std::vector<std::string>{jsonQuoted("Déluxe 日本"), jsonQuoted("Déluxe 日本語の読"),
                                             jsonQuoted("EZ"), jsonQuoted("Evil" + override)}));

  std::string page = readFile(dir.file("run.html"));
  EXPECT_NE(page.find("<bdi>Evil" + override + "</bdi>"), std::string::npos);
  EXPECT_NE(page.find("<h1><bdi>Ev" + override + "il 12 BBS</bdi></h1>"), std::string::npos);
  EXPECT_NE(page.find("<title>Quiplets report: Evil 12 BBS</title>"), std::string::npos);
  EXPECT_NE(page.find(cutQuiplet + "</span>"), std::string::npos);

  // A list names its conferences by their files.
  writeFile(dir.file("Ev" + override + "il.MSG"), boardMessage("01-15-94", "plain"));
  writeFile(dir.file("CONFS.LST"), dosText({"Ev" + override + "il.MSG 1"}));
  ASSERT_EQ(runIn(dir, {"@CONFS.LST", "--csv", "run.csv"}).status, 0);
  EXPECT_NE(readFile(dir.file("run.csv")).find("\r\n1,\"Evil\","), std::string::npos);
}
