// Runs of the built program on message files, with a report file: the whole
// report compared byte for byte with the layouts filled with the fixture's counts.

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/expected_reports.h"
#include "support/fixtures.h"
#include "support/run_program.h"

namespace {

Message messageIn(std::uint16_t conference, const std::string& markLine, const std::string& date = "01-15-94") {
  Message m;
  m.conference = conference;
  m.date = date;
  m.lines = {"Some text of the message", markLine};
  return m;
}

std::string fullReport(const ExpectedPeriod& period, const std::vector<std::string>& quiplets,
                       const std::vector<ExpectedRow>& rows) {
  return asDosText(expectedListingPart(period, quiplets, rows) + expectedUsageTable(period, rows, false) +
                   expectedBarCharts(period, rows, false));
}

std::int64_t noonUtc(int year, int month, int day) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = 12;
  return static_cast<std::int64_t>(timegm(&t));
}

ProgramRun runIn(const ScratchDir& dir, const std::vector<std::string>& args) {
  return runQuipletsCopy(dir.path(), dir.path(), args);
}

}  // namespace

// Every reader class, a repeated and a blank quiplet, a conference above 255
// (counted in its own row, not in the row of its low byte, 44) and a row
// without messages (left out).
TEST(AnalysisRun, ReportFileHoldsListingSummaryTableAndCharts) {
  ScratchDir dir;
  std::filesystem::create_directories(dir.file("msgs"));
  writeFile(dir.file("msgs/control.dat"),
            controlDat(
                "THE TEST BBS",
                {{0, "Main Board"}, {3, "Sysops"}, {7, "Empty"}, {12, "Programming"}, {44, "Chatter"}, {300, "Wide"}}));
  MessageFile messages;
  messages.add(messageIn(0, mark::ezReader("Zebra crossing")))
      .add(messageIn(0, mark::ezReader("apple pie")))
      .add(messageIn(0, mark::qmailDeluxe("Carpe diem")))
      .add(messageIn(0, "no mark at all"))
      .add(messageIn(3, mark::relayMail("Hello world")))
      .add(messageIn(3, mark::proDoor()))
      .add(messageIn(3, mark::qNet()))
      .add(messageIn(3, mark::ezReader("Zebra crossing")))
      .add(messageIn(3, mark::relayNet()))
      .add(messageIn(12, mark::ezReader(" ")))  // two spaces before the line end: a blank quiplet
      .add(messageIn(300, "plain"))
      .add(messageIn(44, "plain"));
  writeFile(dir.file("msgs/MESSAGES.DAT"), messages.bytes());

  ProgramRun run = runIn(dir, {dir.file("msgs/MESSAGES.DAT"), "REPORT.TXT", "/o"});
  ASSERT_EQ(run.status, 0) << run.err;

  ExpectedPeriod period{"THE TEST BBS", "", todayText()};
  std::vector<ExpectedRow> rows = {{"0", "Main Board", 2, 1, 0, 0, 4},
                                   {"3", "Sysops", 1, 0, 1, 1, 5},
                                   {"12", "Programming", 1, 0, 0, 0, 1},
                                   {"44", "Chatter", 0, 0, 0, 0, 1},
                                   {"300", "Wide", 0, 0, 0, 0, 1}};
  std::vector<std::string> quiplets = {"", "* Carpe diem", "1.00 Hello world", "Zebra crossing", "apple pie"};
  EXPECT_EQ(readFile(dir.file("REPORT.TXT")), fullReport(period, quiplets, rows));
}

// Switches that change how the messages are matched to rows.
TEST(AnalysisRun, NetworkModeTakesTheConferenceFromTheMessageNumberField) {
  ScratchDir dir;
  writeFile(dir.file("control.dat"), controlDat("NET HUB", {{0, "Main"}, {12, "Net Twelve"}, {20, "Net Twenty"}}));
  writeFile(dir.file("qwikmail.cfg"), dosText({"; no conversions"}));
  Message toTwelve = messageIn(0, mark::ezReader("over the net"));
  toTwelve.number = "12";
  Message toTwenty = messageIn(0, mark::qmailDeluxe("relayed"));
  toTwenty.number = "020";
  Message noDigit = messageIn(0, mark::ezReader("never seen"));  // header byte 8 not a digit: no message
  noDigit.number = "12";
  noDigit.date = "xx-xx-xx";
  writeFile(dir.file("MESSAGES.DAT"), MessageFile().add(toTwelve).add(toTwenty).add(noDigit).add(toTwelve).bytes());

  ProgramRun run = runIn(dir, {"MESSAGES.DAT", "REPORT.TXT", "/o", "/q"});
  ASSERT_EQ(run.status, 0) << run.err;

  ExpectedPeriod period{"NET HUB", "", todayText()};
  std::vector<ExpectedRow> rows = {{"12", "Net Twelve", 2, 0, 0, 0, 2}, {"20", "Net Twenty", 0, 1, 0, 0, 1}};
  EXPECT_EQ(readFile(dir.file("REPORT.TXT")), fullReport(period, {"* relayed", "over the net"}, rows));
}

TEST(AnalysisRun, ConvertLinesRenumberAndSortTheRows) {
  ScratchDir dir;
  writeFile(dir.file("control.dat"),
            controlDat("HUB", {{0, "Main"}, {3, "Sysops"}, {12, "Programming"}, {14, "Quiet"}}));
  writeFile(dir.file("qwikmail.cfg"),
            dosText({"[Qwikmail]", "CONVERT 512,3", "CONVERT 9,12", "convert 1,0", "CONVERT 7,12"}));
  MessageFile messages;
  messages.add(messageIn(3, mark::ezReader("sysop talk")))
      .add(messageIn(12, mark::proDoor()))
      .add(messageIn(12, "plain"))
      .add(messageIn(0, mark::ezReader("main talk")));
  writeFile(dir.file("MESSAGES.DAT"), messages.bytes());

  ProgramRun run = runIn(dir, {"MESSAGES.DAT", "REPORT.TXT", "/o", "/i"});
  ASSERT_EQ(run.status, 0) << run.err;

  ExpectedPeriod period{"HUB", "", todayText()};
  // The later CONVERT line for 12 wins; the small-letter line is ignored.
  std::vector<ExpectedRow> rows = {
      {"0", "Main", 1, 0, 0, 0, 1}, {"7", "Programming", 0, 0, 0, 1, 2}, {"512", "Sysops", 1, 0, 0, 0, 1}};
  EXPECT_EQ(readFile(dir.file("REPORT.TXT")), fullReport(period, {"main talk", "sysop talk"}, rows));
}

// /g: the plain report with everything the run draws, the ANSI twin with the
// usage reports only; /b and /n leave out the listing and one of the reports.
// Each replaces a longer report of an earlier run, byte for byte; a twin under
// the report's own name is one file, the twin's table and the plain charts
// after it, as the DOS program opened them.
TEST(AnalysisRun, PlainAndAnsiReportFiles) {
  ScratchDir dir;
  writeFile(dir.file("control.dat"), controlDat("TWIN BBS", {{1, "General"}, {5, "Help"}}));
  MessageFile messages;
  messages.add(messageIn(1, mark::ezReader("twice told")))
      .add(messageIn(1, mark::ezReader("twice told")))
      .add(messageIn(5, mark::qmailDeluxe("asked")))
      .add(messageIn(5, "plain"));
  writeFile(dir.file("MESSAGES.DAT"), messages.bytes());
  const ExpectedPeriod period{"TWIN BBS", "", todayText()};
  const std::vector<ExpectedRow> rows = {{"1", "General", 2, 0, 0, 0, 2}, {"5", "Help", 0, 1, 0, 0, 2}};
  const std::string listing = expectedListingPart(period, {"* asked", "twice told"}, rows);
  const std::string table = expectedUsageTable(period, rows, false);
  const std::string ansiTable = expectedUsageTable(period, rows, true);

  struct Case {
    const char* switches;
    std::string plain;
    std::string twin;
  };
  const Case cases[] = {
      {"/g", listing + table + expectedBarCharts(period, rows, false),
       ansiTable + expectedBarCharts(period, rows, true)},
      {"/b", expectedBarCharts(period, rows, false, true), expectedBarCharts(period, rows, true, true)},
      {"/n", table, ansiTable},
  };
  const std::string oldReport(100000, 'o');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.switches);
    writeFile(dir.file("REPORT.TXT"), oldReport);
    writeFile(dir.file("REPORTG.TXT"), oldReport);
    std::vector<std::string> args = {"MESSAGES.DAT", "REPORT.TXT", "/o", "/g"};
    if (std::string(c.switches) != "/g") args.push_back(c.switches);
    ProgramRun run = runIn(dir, args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(dir.file("REPORT.TXT")), asDosText(c.plain));
    EXPECT_EQ(readFile(dir.file("REPORTG.TXT")), asDosText(c.twin));
    EXPECT_NE(run.out.find("\nSaving output to \"REPORT.TXT\"\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\nSaving output to \"REPORTG.TXT\"\n"), std::string::npos) << run.out;
  }
  writeFile(dir.file("REPORTSG.TXT"), oldReport);
  ProgramRun run = runIn(dir, {"MESSAGES.DAT", "REPORTSG.TXT", "/o", "/g"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(readFile(dir.file("REPORTSG.TXT")),
            asDosText(ansiTable + expectedBarCharts(period, rows, false) + expectedBarCharts(period, rows, true)));
}

// List mode with a history whose time stamp lies between the message dates:
// older messages are left out, the rest is added to the stored counts, and the
// rows are sorted by number.
TEST(AnalysisRun, ListModeCountsEachFileInItsRowAndSkipsMessagesOlderThanTheHistory) {
  ScratchDir dir;
  writeFile(dir.file("CONFS.LST"), dosText({"ONE.MSG 9", "; a comment line", "TWO.MSG 5"}));
  writeFile(dir.file("ONE.MSG"), boardMessage("01-15-94", mark::ezReader("old news")) +
                                     boardMessage("03-01-94", mark::ezReader("same day")) +
                                     boardMessage("06-15-94", mark::qmailDeluxe("later")));
  writeFile(dir.file("TWO.MSG"),
            boardMessage("02-28-94", "plain") + boardMessage("12-31-94", mark::relayMail("year end")));
  writeFile(dir.file("HIST.SAV"), dosText({"1/2/94", "TWO", "5", "1", "0", "0", "0", "2", "0", "0", "0", "3"}));
  setModificationTime(dir.file("HIST.SAV"), noonUtc(1994, 3, 1));

  ProgramRun run = runIn(dir, {"@CONFS.LST", "REPORT.TXT", "/o", "/fHIST.SAV"});
  ASSERT_EQ(run.status, 0) << run.err;

  std::vector<ExpectedRow> thisRun = {{"5", "TWO", 0, 0, 1, 0, 1}, {"9", "ONE", 1, 1, 0, 0, 2}};
  std::vector<ExpectedRow> merged = {{"5", "TWO", 1, 0, 1, 0, 4}, {"9", "ONE", 1, 1, 0, 0, 2}};
  // The listing comes before the history is read; the reports after it.
  ExpectedPeriod listingPeriod{"", "", todayText()};
  ExpectedPeriod reportPeriod{"", "1/2/94", todayText()};
  EXPECT_EQ(
      readFile(dir.file("REPORT.TXT")),
      asDosText(expectedListingPart(listingPeriod, {"* later", "1.00 year end", "same day"}, thisRun) +
                expectedUsageTable(reportPeriod, merged, false) + expectedBarCharts(reportPeriod, merged, false)));
  EXPECT_EQ(readFile(dir.file("HIST.SAV")),
            dosText({"1/2/94", "TWO", "5", "1", "0", "1", "0", "2", "0", "0", "0", "4",  //
                     "ONE",    "9",   "1", "1", "0", "0", "0", "0", "0", "0", "2"}));
}

// A mark that lies in the next 10240-byte chunk is not seen there, and a byte
// 0xE1 before a mark ends the search of its message: both messages are counted
// in the conference only, in the PCBoard remainder.
TEST(AnalysisRun, MarksPastTheChunkOrBehindAnE1AreNotCounted) {
  ScratchDir dir;
  writeFile(dir.file("control.dat"), controlDat("CHUNK BBS", {{6, "Long Texts"}}));
  Message longOne;
  longOne.conference = 6;
  longOne.lines.assign(141, std::string(70, 'a'));  // the mark starts at byte 10267 of the file
  longOne.lines.push_back(mark::ezReader("lost in the next chunk"));
  Message sharpS = messageIn(6, mark::ezReader("hidden"));
  sharpS.lines = {
      "Stra\xE1"
      "e of text",
      mark::ezReader("hidden")};
  MessageFile messages;
  messages.add(longOne).add(messageIn(6, mark::ezReader("found"))).add(sharpS);
  ASSERT_GT(messages.size(), 10240u);
  writeFile(dir.file("MESSAGES.DAT"), messages.bytes());

  ProgramRun run = runIn(dir, {"MESSAGES.DAT", "REPORT.TXT", "/o"});
  ASSERT_EQ(run.status, 0) << run.err;
  ExpectedPeriod period{"CHUNK BBS", "", todayText()};
  EXPECT_EQ(readFile(dir.file("REPORT.TXT")), fullReport(period, {"found"}, {{"6", "Long Texts", 1, 0, 0, 0, 3}}));
}

// Inputs nobody meant: an empty message file under a control file of 1,000
// conferences (rows past the 256th are not read), a truncated one, random bytes.
TEST(AnalysisRun, EmptyTruncatedAndRandomMessageFiles) {
  ScratchDir dir;
  std::vector<Conference> many;
  for (int number = 0; number < 1000; ++number) many.push_back({number, "Conference " + std::to_string(number)});
  writeFile(dir.file("control.dat"), controlDat("ODD BBS", many));
  const ExpectedPeriod period{"ODD BBS", "", todayText()};

  writeFile(dir.file("MESSAGES.DAT"), "");
  ProgramRun empty = runIn(dir, {"MESSAGES.DAT", "REPORT.TXT", "/o"});
  ASSERT_EQ(empty.status, 0) << empty.err;
  EXPECT_EQ(readFile(dir.file("REPORT.TXT")), fullReport(period, {}, {}));

  // Cut inside the second message's text, before its mark.
  std::string whole =
      MessageFile().add(messageIn(9, mark::ezReader("complete"))).add(messageIn(9, mark::ezReader("cut off"))).bytes();
  writeFile(dir.file("MESSAGES.DAT"), whole.substr(0, whole.size() - 128 + 10));
  ProgramRun truncated = runIn(dir, {"MESSAGES.DAT", "REPORT.TXT", "/o"});
  ASSERT_EQ(truncated.status, 0) << truncated.err;
  EXPECT_EQ(readFile(dir.file("REPORT.TXT")), fullReport(period, {"complete"}, {{"9", "Conference 9", 1, 0, 0, 0, 2}}));

  std::string noise(100000, '\0');
  std::uint32_t state = 12345;
  for (char& byte : noise) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<char>(state >> 24);
  }
  writeFile(dir.file("MESSAGES.DAT"), noise);
  ProgramRun random = runIn(dir, {"MESSAGES.DAT", "REPORT.TXT", "/o"});
  EXPECT_EQ(random.status, 0) << random.err;
  EXPECT_EQ(random.err, "");
}

// CONVERT lines as written, one qwikmail.cfg per run.
TEST(AnalysisRun, ConvertLineVariants) {
  ScratchDir dir;
  writeFile(dir.file("control.dat"), controlDat("MAP BBS", {{0, "Main"}, {3, "Sysops"}, {5, "Idle"}}));
  writeFile(dir.file("MESSAGES.DAT"),
            MessageFile().add(messageIn(0, "plain")).add(messageIn(3, mark::ezReader("hi"))).bytes());
  const ExpectedPeriod period{"MAP BBS", "", todayText()};
  auto main = [](const std::string& number) { return ExpectedRow{number, "Main", 0, 0, 0, 0, 1}; };
  auto sysops = [](const std::string& number) { return ExpectedRow{number, "Sysops", 1, 0, 0, 0, 1}; };
  struct Case {
    std::vector<std::string> lines;
    std::vector<ExpectedRow> rows;
  };
  const Case cases[] = {
      {{"CONVERT 12,3"}, {main("0"), sysops("12")}},
      {{"CONVERT  12,3"}, {main("0"), sysops(" 12")}},    // the space stays part of field 1
      {{"CONVERT 12,03,99"}, {main("0"), sysops("12")}},  // field 2 by value; a third field ignored
      {{"CONVERT 12"}, {sysops("3"), main("12")}},        // no comma: field 2 empty, value 0
      {{"CONVERT 1234,3"}, {main("0"), sysops("3")}},     // a field of four characters: line ignored
      {{"convert 12,3"}, {main("0"), sysops("3")}},
      {{"CONVERT 12,3", "CONVERT 2,3"}, {main("0"), sysops("2")}},  // the later line wins
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.back());
    writeFile(dir.file("qwikmail.cfg"), dosText(c.lines));
    ProgramRun run = runIn(dir, {"MESSAGES.DAT", "REPORT.TXT", "/o", "/i"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(dir.file("REPORT.TXT")), fullReport(period, {"hi"}, c.rows));
  }
}

// Mark patterns one message at a time: the reader counted and the quiplet taken.
TEST(AnalysisRun, MarkPatternsAndTheQuipletTheyGive) {
  ScratchDir dir;
  writeFile(dir.file("control.dat"), controlDat("MARK BBS", {{1, "General"}}));
  const ExpectedPeriod period{"MARK BBS", "", todayText()};
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    ExpectedRow row;
    std::vector<std::string> quiplets;
  };
  auto counts = [](int ez, int qm, int relay, int pro) { return ExpectedRow{"1", "General", ez, qm, relay, pro, 1}; };
  const Case cases[] = {
      {"EZReader", {mark::ezReader("plain words")}, counts(1, 0, 0, 0), {"plain words"}},
      {"colon four places on", {"\xFE EZ 1.20 \xFE ab: rest"}, counts(1, 0, 0, 0), {"rest"}},
      // A real Qmail DeLuxe2 line: the text is taken from the square behind the number.
      {"b2 D b3 e", {"\xFE DeLuxe\xFD/386 1.25 #5060 \xFE quip"}, counts(0, 1, 0, 0), {"\xFE quip"}},
      {"b3 P after a square", {"\xFE QPX 2.0 #7 \xFE text"}, counts(0, 1, 0, 0), {"text"}},
      {"b6 Q b7 w", {"* Via Qwikmail #1 * text"}, counts(0, 1, 0, 0), {"* text"}},
      {"RelayMail", {mark::relayMail("relayed")}, counts(0, 0, 1, 0), {"1.00 relayed"}},
      {"ProDoor", {mark::proDoor(), mark::ezReader("after")}, counts(0, 0, 0, 1), {}},
      {"ProDoor before QNet", {"* QNxxP 1.0"}, counts(0, 0, 0, 1), {}},
      {"QNet ends the message", {"\xFE QNet 2.0", mark::ezReader("after")}, counts(0, 0, 0, 0), {}},
      {"an arrow quote is no mark", {"-> mega", mark::ezReader("counted")}, counts(1, 0, 0, 0), {"counted"}},
      // No text behind the mark: the search goes on and counts the next mark too.
      {"two marks", {mark::ezReader(""), mark::proDoor()}, counts(1, 0, 0, 1), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Message m;
    m.conference = 1;
    m.lines = {"Text"};
    m.lines.insert(m.lines.end(), c.lines.begin(), c.lines.end());
    writeFile(dir.file("MESSAGES.DAT"), MessageFile().add(m).bytes());
    ProgramRun run = runIn(dir, {"MESSAGES.DAT", "REPORT.TXT", "/o"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(dir.file("REPORT.TXT")), fullReport(period, c.quiplets, {c.row}));
  }
}
