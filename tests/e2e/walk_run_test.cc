// Runs of the built program with --blocks and --programs, as a sysop of today
// runs it: real packets of current BBS software, the closing line on the
// console and in the report file, the "Mail programs" report in the report
// file, its ANSI twin and on the screen, and ProgramMark lines.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/run_program.h"

namespace {

// The path starts at the source tree, so the packets are found whatever directory the test is run
// from.
std::string packets() { return sourceDirectory() + "/tests/data/packets"; }

// The report file's line that holds `what`, or "" (code page 437 left as it is).
std::string lineWith(const std::string& report, const std::string& what) {
  // Only the first match counts, so `what` has to be a text that comes first on the wanted line.
  // The result runs from after the preceding LF up to the next CR; with no CR left, the length is
  // huge and substr cuts it at the end of the report.
  std::size_t at = report.find(what);
  if (at == std::string::npos) return "";
  std::size_t start = report.rfind('\n', at);
  // A match on the very first line has no LF before it, so the line starts at 0; otherwise the + 1
  // steps over the LF itself.
  start = start == std::string::npos ? 0 : start + 1;
  return report.substr(start, report.find('\r', at) - start);
}

Message withLines(std::uint16_t conference, std::vector<std::string> lines) {
  Message m;
  m.conference = conference;
  m.lines = std::move(lines);
  m.rightAligned = true;
  return m;
}

}  // namespace

TEST(WalkRun, RealPacketsOfTodayAreCountedByTheWalkWhereTheDosScanFindsNoHeader) {
  const std::string fallback =
      "No header found by the DOS scan: the messages were counted by their block counts (--blocks)";
  struct Case {
    const char* packet;
    const char* byDefault;  // "Messages Analyzed" of the default run
    bool fallsBack;         // the DOS scan finds no header: the default run counts by the walk
    const char* walked;     // the walk's line
  } cases[] = {
      {"TESTBBS.QWK", "1", true, "1 Messages Counted, 0 Inactive, 0 in Unlisted Conferences, 0 Damaged Places"},
      {"VISION3.QWK", "2", true, "2 Messages Counted, 0 Inactive, 0 in Unlisted Conferences, 0 Damaged Places"},
      // The control files of these two end before a whole conference pair:
      // no row, so every message stands in an unlisted conference. The DOS
      // scan finds their headers, so the default run keeps its result.
      {"MULTICNF.QWK", "0", false, "0 Messages Counted, 0 Inactive, 3 in Unlisted Conferences, 0 Damaged Places"},
      {"DEMO1.QWK", "0", false, "0 Messages Counted, 0 Inactive, 1 in Unlisted Conferences, 0 Damaged Places"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.packet);
    ScratchDir dir;
    writeFile(dir.file(c.packet), readFile(packets() + "/" + c.packet));
    ProgramRun plain = runQuipletsIn(dir.path(), {c.packet, "PLAIN.TXT", "/o"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    std::string plainReport = readFile(dir.file("PLAIN.TXT"));
    EXPECT_EQ(lineWith(plainReport, "Messages Analyzed"), std::string(18, ' ') + c.byDefault + " Messages Analyzed");
    if (c.fallsBack) {
      // The console says so, the walk's line under it; the report file
      // holds the walk's line alone, as with --blocks.
      EXPECT_NE(plain.out.find("\n" + fallback + "\n" + c.walked + "\n"), std::string::npos) << plain.out;
      EXPECT_NE(plainReport.find(std::string("Quiplets         0\r\n") + c.walked + "\r\n\r\n"), std::string::npos);
      EXPECT_EQ(plainReport.find(fallback), std::string::npos);
    } else {
      EXPECT_EQ(plain.out.find("Messages Counted"), std::string::npos);
      EXPECT_EQ(plain.out.find(fallback), std::string::npos);
    }

    ProgramRun walked = runQuipletsIn(dir.path(), {c.packet, "WALKED.TXT", "/o", "--blocks"});
    ASSERT_EQ(walked.status, 0) << walked.err;
    EXPECT_NE(walked.out.find(std::string("\n") + c.walked + "\n"), std::string::npos) << walked.out;
    EXPECT_EQ(walked.out.find(fallback), std::string::npos);
    std::string report = readFile(dir.file("WALKED.TXT"));
    // The walk's line closes the quiplet summary.
    EXPECT_NE(report.find(std::string("Duplicate or blank Quiplets         0\r\n") + c.walked + "\r\n\r\n"),
              std::string::npos);
    EXPECT_EQ(walked.err, "");
  }
}

TEST(WalkRun, ProgramsAddsTheMailProgramsReportToTheFileAndItsTwin) {
  ScratchDir dir;
  // 300 doesn't fit in one byte, so this row also checks that a large conference number comes
  // through to its "[300]" heading.
  writeFile(dir.file("control.dat"), controlDat("TODAY BBS", {{1, "General"}, {300, "Wide"}}));
  MessageFile messages;
  // Two of the messages carry both a reader's mark and a network's. Each message counts once under
  // its program or "(no mark)", which makes 1 + 1 + 1 + 1 = 4, while Synchronet and PostLink go to
  // the relay tags and stay out of that sum.
  messages.add(withLines(1, {"hi", "--- MultiMail/Linux v0.52", " \xFE Synchronet \xFE Vertrauen \xFE Home"}))
      .add(withLines(1, {"hi", " * OLX 2.2 * Printers do it without wrinkling the sheets."}))
      .add(withLines(300, {"hi", " \xFE SLMR 2.1a \xFE", " * PostLink(tm) v1.04  ROSE (#1047) : RelayNet(tm)"}))
      .add(withLines(300, {"plain text"}));
  writeFile(dir.file("MESSAGES.DAT"), messages.bytes());
  ProgramRun run = runQuipletsIn(dir.path(), {"MESSAGES.DAT", "REPORT.TXT", "/o", "/g", "--programs"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("4 Messages Counted, 0 Inactive, 0 in Unlisted Conferences, 0 Damaged Places"),
            std::string::npos);

  std::string report = readFile(dir.file("REPORT.TXT"));
  std::size_t charts = report.find("Messages Analyzed");
  std::size_t programs = report.find("Mail programs:");
  ASSERT_NE(charts, std::string::npos);
  // Needed before the comparison and the substr below: a missing heading is npos, the largest
  // value, which would pass the EXPECT_LT and then make substr throw.
  ASSERT_NE(programs, std::string::npos);
  EXPECT_LT(charts, programs);
  // All counts are 1, so this text also fixes the order of equal counts: by name, with "(no mark)"
  // ahead of the letters.
  std::string expected =
      "Mail programs:\r\n"
      "\r\n"
      "  [1] General:   \r\n"
      "        MultiMail                          1\r\n"
      "        OLX                                1\r\n"
      "\r\n"
      "[300] Wide:      \r\n"
      "        (no mark)                          1\r\n"
      "        SLMR                               1\r\n"
      "\r\n"
      "Totals:\r\n"
      "        (no mark)                          1\r\n"
      "        MultiMail                          1\r\n"
      "        OLX                                1\r\n"
      "        SLMR                               1\r\n"
      "                  4 Messages Counted\r\n"
      "\r\n"
      "Relay and network tags:\r\n"
      "        PostLink                           1\r\n"
      "        Synchronet                         1\r\n"
      "\r\n\r\n";
  // The substr runs to the end of the file, so nothing may follow the census but its closing blank
  // lines.
  EXPECT_EQ(report.substr(programs), expected);

  // The twin: the same report in ANSI colours.
  std::string twin = readFile(dir.file("REPORTG.TXT"));
  EXPECT_NE(twin.find("\x1b[37mMail programs:\r\n"), std::string::npos);
  EXPECT_NE(twin.find("\x1b[36mPostLink"), std::string::npos);
  EXPECT_EQ(twin.find("Duplicate or blank"), std::string::npos);  // no listing in the twin
}

TEST(WalkRun, OnTheScreenTheMailProgramsFollowTheChartsAfterAPause) {
  ScratchDir dir;
  writeFile(dir.file("control.dat"), controlDat("TODAY BBS", {{1, "General"}}));
  writeFile(
      dir.file("MESSAGES.DAT"),
      MessageFile().add(withLines(1, {"hi", " * OLX 2.2 * Printers do it without wrinkling the sheets."})).bytes());
  // No report name is given, so the report goes to the screen; the x's are the keys that answer
  // its pauses.
  ProgramRun run = runQuipletsIn(dir.path(), {"MESSAGES.DAT", "--programs"}, "xxxxxxxx");
  ASSERT_EQ(run.status, 0) << run.err;
  std::size_t charts = run.out.find("Messages Analyzed");
  std::size_t programs = run.out.find("Mail programs:");
  ASSERT_NE(programs, std::string::npos) << run.out;
  EXPECT_LT(charts, programs);
  // The search starts at the heading, so the row has to stand in the census itself.
  EXPECT_NE(run.out.find("        OLX                                1", programs), std::string::npos);
}

TEST(WalkRun, ProgramMarkLinesOfTheConfigurationNameMoreForms) {
  ScratchDir dir;
  writeFile(dir.file("quiplets.cfg"),
            dosText({"ProgramCensus=YES", "ProgramMark=\xC2\xBB MyDoor|My Door", "ProgramMark=* OLX|Off-Line Xpress"}));
  writeFile(dir.file("control.dat"), controlDat("TODAY BBS", {{1, "General"}}));
  MessageFile messages;
  messages.add(withLines(1, {"hi", "\xAF MyDoor by the sysop"})).add(withLines(1, {"hi", " * OLX 2.2 * tagline"}));
  writeFile(dir.file("MESSAGES.DAT"), messages.bytes());
  ProgramRun run = runQuipletsCopy(dir.path(), dir.path(), {"MESSAGES.DAT", "REPORT.TXT", "/o"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::string report = readFile(dir.file("REPORT.TXT"));
  EXPECT_NE(
      report.find("        My Door                            1\r\n        Off-Line Xpress                    1\r\n"),
      std::string::npos);

  // Without ProgramCensus the lines change nothing: no census (the DOS scan
  // finds no header behind these right-aligned counts, so the default run
  // counts them by the walk, and the walk takes no census either).
  writeFile(dir.file("quiplets.cfg"), dosText({"ProgramMark=* OLX|Off-Line Xpress"}));
  ProgramRun plain = runQuipletsCopy(dir.path(), dir.path(), {"MESSAGES.DAT", "PLAIN.TXT", "/o"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(readFile(dir.file("PLAIN.TXT")).find("Mail programs"), std::string::npos);
}
