// Runs of the built program on the packet of a QWK hub of today (more than
// 256 conferences, numbers up to 65535, long names in code page 437 and in
// UTF-8, right-aligned block counts): every conference counted in the walk
// modes, as its generator's truth says, in the usage table, the JSON document
// and the history file; and the default run, whose DOS scan finds no header
// in such a packet, counts it by the walk and says so.

#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "e2e/expected_reports.h"
#include "e2e/report_numbers.h"
#include "platform/files.h"
#include "platform/utf8.h"
#include "support/fixtures.h"
#include "support/hub_packet.h"
#include "support/json_leaves.h"
#include "support/run_program.h"

namespace {

using Leaves = std::map<std::string, std::string>;

const std::string kCountedByTheWalk =
    "No header found by the DOS scan: the messages were counted by their block counts (--blocks)";

// The walk's closing line for the packet.
std::string closingLine(const HubPacket& hub) {
  return groupedCount(hub.totals.messages) + " Messages Counted, " + groupedCount(hub.inactive) + " Inactive, " +
         groupedCount(hub.unlisted) + " in Unlisted Conferences, 0 Damaged Places";
}

std::string skippedLine(const HubPacket& hub) {
  return std::to_string(hub.skippedPairs) + " conferences of \"control.dat\" skipped: numbers over 65535";
}

// The packet as a ZIP file (stored, as a small packet may be), made by
// Python's zipfile: HUB.QWK in the directory.
void writeHubPacket(const ScratchDir& dir, const HubPacket& hub) {
  writeFile(dir.file("MESSAGES.DAT"), hub.messagesDat);
  writeFile(dir.file("CONTROL.DAT"), hub.controlDat);
  ProgramRun zip = runCommand({programOnPath("python3"), "-c",
                               "import zipfile\n"
                               "with zipfile.ZipFile('HUB.QWK', 'w') as z:\n"
                               "    z.write('MESSAGES.DAT')\n"
                               "    z.write('CONTROL.DAT')\n"},
                              dir.path());
  ASSERT_EQ(zip.status, 0) << zip.err;
  removeFile(dir.file("MESSAGES.DAT"));
  removeFile(dir.file("CONTROL.DAT"));
}

// A name cut at a character boundary to the 14 bytes of the usage table's
// column (a code page 437 report: a byte a column), as the row shows it.
std::string tableName(const std::string& name) {
  std::string cut(cutAtCharacter(name, 14));
  while (!cut.empty() && cut.back() == ' ') cut.pop_back();
  return cut;
}

std::string asUnicode(const std::string& bytes) { return isUtf8Text(bytes) ? bytes : cp437ToUtf8(bytes); }

// The usage table's columns of a conference: EZReader, QMail, ProDoor,
// PCBoard, RelayMail, Total (the Relay column is drawn: RelayMail is used).
std::vector<long> tableColumns(const HubCounts& c, int times = 1) {
  return {long{c.ezReader} * times,  long{c.qMail} * times,     long{c.proDoor} * times,
          long{c.pcBoard()} * times, long{c.relayMail} * times, long{c.messages} * times};
}

// Every listed conference with messages, in control file order, against the
// report's usage table rows.
void expectTableOfHub(const ReportNumbers& report, const HubPacket& hub, int times) {
  std::vector<const HubConference*> shown;
  for (const HubConference& c : hub.conferences) {
    if (c.counts.messages > 0) shown.push_back(&c);
  }
  ASSERT_EQ(report.rows.size(), shown.size());
  ASSERT_TRUE(report.wide);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE("conference " + std::to_string(shown[i]->number));
    EXPECT_EQ(report.rows[i].number, static_cast<long>(shown[i]->number));
    EXPECT_EQ(report.rows[i].name, tableName(shown[i]->name));
    EXPECT_EQ(report.rows[i].columns, tableColumns(shown[i]->counts, times));
  }
  EXPECT_EQ(report.totals, tableColumns(hub.totals, times));
}

// The history file's blocks: name, number and the nine counts of every
// listed conference with messages, in control file order.
std::string expectedHistory(const std::string& start, const HubPacket& hub, int times) {
  std::vector<std::string> lines = {start};
  for (const HubConference& c : hub.conferences) {
    if (c.counts.messages == 0) continue;
    lines.push_back(c.name);
    lines.push_back(std::to_string(c.number));
    for (int count : {c.counts.ezReader, c.counts.qMail, c.counts.relayMail, c.counts.proDoor, c.counts.pcBoard(),
                      c.counts.qNet, c.counts.relayNet, 0, c.counts.messages}) {
      lines.push_back(std::to_string(count * times));
    }
  }
  return dosText(lines);
}

// The lines of the usage table's rows: from the box's last line to the rule
// over the totals.
std::vector<std::string> tableRowLines(const std::string& report) {
  std::vector<std::string> rows;
  std::size_t at = report.find("\xC0\xC4");
  at = report.find("\r\n\r\n", at) + 4;
  for (std::size_t end = report.find("\r\n", at); report.compare(at, 20, std::string(20, ' ')) != 0;
       at = end + 2, end = report.find("\r\n", at)) {
    rows.push_back(report.substr(at, end - at));
  }
  return rows;
}

// The report file's line that begins with `start`, or "".
std::string lineStarting(const std::string& report, const std::string& start) {
  std::size_t at = report.find("\r\n" + start);
  if (at == std::string::npos) return "";
  at += 2;
  return report.substr(at, report.find("\r\n", at) - at);
}

}  // namespace

TEST(HubRun, EveryConferenceOfAHubPacketIsCountedInTheUsageTableAndTheJson) {
  const HubPacket hub = makeHubPacket();
  ScratchDir program;
  ScratchDir dir;
  installProgramCopy(program.path());
  writeHubPacket(dir, hub);
  ProgramRun run =
      runQuipletsCopy(program.path(), dir.path(), {"HUB.QWK", "REPORT.TXT", "/o", "--blocks", "--json", "run.json"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // The walk's line, and under it the pairs no header can stand for.
  EXPECT_NE(run.out.find("\n" + closingLine(hub) + "\n" + skippedLine(hub) + "\n"), std::string::npos) << run.out;

  std::string bytes = readFile(dir.file("REPORT.TXT"));
  EXPECT_NE(bytes.find("Quiplets         0\r\n" + closingLine(hub) + "\r\n" + skippedLine(hub) + "\r\n\r\n"),
            std::string::npos);
  ReportNumbers report = readReportNumbers(bytes);
  expectTableOfHub(report, hub, 1);
  // Each quiplet came once: the summary's figures are the marks' counts.
  EXPECT_EQ(report.summary, (std::vector<long>{hub.totals.ezReader, hub.totals.qMail, hub.totals.relayMail, 0}));

  // The labels stand in one column, right-aligned to the widest number, and
  // the names are cut to their column at a character boundary: every row is
  // as long as the others (the counts are right-aligned in theirs).
  std::vector<std::string> rows = tableRowLines(bytes);
  ASSERT_EQ(rows.size(), report.rows.size());
  for (const std::string& row : rows) EXPECT_EQ(row.size(), rows.front().size()) << row;
  EXPECT_EQ(lineStarting(bytes, "     [0] ").substr(0, 24), "     [0] Main Board     ");
  EXPECT_NE(bytes.find("\r\n [10000] Games & Puzzle  "), std::string::npos);
  EXPECT_NE(bytes.find("\r\n [32000] Caf\x82 Soci\x82t\x82  "), std::string::npos);
  EXPECT_NE(bytes.find("\r\n [65000] Caf\xC3\xA9 Soci\xC3\xA9t "), std::string::npos);  // 14 bytes, é whole
  EXPECT_NE(bytes.find("\r\n   [256] The Long Confe "), std::string::npos);
  // The bar charts' labels keep a DOS name's 19 bytes.
  EXPECT_NE(bytes.find("\r\n  [256] The Long Conference:\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("\r\n  [300] -= Trading Post =-:\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("\r\n[65000] Caf\xC3\xA9 Soci\xC3\xA9t\xC3\xA9:\r\n"), std::string::npos);

  // The JSON document: every conference with its whole number and name.
  Leaves json = jsonLeaves(dir.file("run.json"));
  std::size_t at = 0;
  for (const HubConference& c : hub.conferences) {
    if (c.counts.messages == 0) continue;
    std::string entry = "conferences." + std::to_string(at++);
    SCOPED_TRACE(entry);
    EXPECT_EQ(json[entry + ".number"], std::to_string(c.number));
    EXPECT_EQ(json[entry + ".name"], jsonQuoted(asUnicode(c.name)));
    const HubCounts& n = c.counts;
    const std::vector<std::pair<std::string, int>> counts = {
        {"ezReader", n.ezReader}, {"qMail", n.qMail},       {"relayMail", n.relayMail},
        {"proDoor", n.proDoor},   {"pcBoard", n.pcBoard()}, {"qNet", n.qNet},
        {"relayNet", n.relayNet}, {"unknown", 0},           {"messages", n.messages}};
    for (const auto& [key, value] : counts) {
      EXPECT_EQ(json[entry + ".counts." + key], std::to_string(value)) << key;
      EXPECT_EQ(json[entry + ".thisRun." + key], std::to_string(value)) << key;
    }
  }
  EXPECT_EQ(json.count("conferences." + std::to_string(at) + ".number"), 0u);
  EXPECT_EQ(json["totals.messages"], std::to_string(hub.totals.messages));
  EXPECT_EQ(json["quipletSummary.distinct"],
            std::to_string(hub.totals.ezReader + hub.totals.qMail + hub.totals.relayMail));
}

TEST(HubRun, TheHistoryCarriesWholeNumbersAndNamesAndADefaultRunRefusesIt) {
  const HubPacket hub = makeHubPacket();
  ScratchDir program;
  ScratchDir dir;
  installProgramCopy(program.path());
  writeFile(dir.file("control.dat"), hub.controlDat);
  writeFile(dir.file("MESSAGES.DAT"), hub.messagesDat);
  const std::vector<std::string> args = {"MESSAGES.DAT", "REPORT.TXT", "/o", "/h", "/fHUB.SAV", "--blocks"};
  const std::string today = todayText();
  const std::time_t now = std::time(nullptr);

  ProgramRun first = runQuipletsCopy(program.path(), dir.path(), args);
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(readFile(dir.file("HUB.SAV")), expectedHistory(today, hub, 1));

  // A newer message file: the stored counts are added, conference by conference.
  setModificationTime(dir.file("HUB.SAV"), now - 1000);
  setModificationTime(dir.file("MESSAGES.DAT"), now - 10);
  ProgramRun second = runQuipletsCopy(program.path(), dir.path(), args);
  ASSERT_EQ(second.status, 0) << second.err;
  expectTableOfHub(readReportNumbers(readFile(dir.file("REPORT.TXT"))), hub, 2);
  const std::string history = expectedHistory(today, hub, 2);
  EXPECT_EQ(readFile(dir.file("HUB.SAV")), history);

  // A default run on a board the DOS scan reads would drop the hub's blocks
  // when it writes the history again: it refuses the file and leaves it.
  writeFile(dir.file("control.dat"), controlDat("DOS BBS", {{1, "General"}}));
  Message dos;
  dos.conference = 1;
  dos.lines = {"Hello", mark::ezReader("quip")};
  writeFile(dir.file("MESSAGES.DAT"), MessageFile().add(dos).bytes());
  setModificationTime(dir.file("HUB.SAV"), now - 1000);
  ProgramRun refused =
      runQuipletsCopy(program.path(), dir.path(), {"MESSAGES.DAT", "PLAIN.TXT", "/o", "/h", "/fHUB.SAV"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "\a\n\"HUB.SAV\" holds conferences the DOS scan cannot keep; run with --blocks\n");
  EXPECT_EQ(readFile(dir.file("HUB.SAV")), history);
  EXPECT_EQ(modificationTime(dir.file("HUB.SAV")).value_or(0), now - 1000);
}

TEST(HubRun, TheDefaultRunCountsAHubPacketByTheWalkAndSaysSo) {
  const HubPacket hub = makeHubPacket();
  ScratchDir program;
  ScratchDir dir;
  installProgramCopy(program.path());
  writeHubPacket(dir, hub);
  ProgramRun walked = runQuipletsCopy(program.path(), dir.path(), {"HUB.QWK", "WALKED.TXT", "/o", "--blocks"});
  ASSERT_EQ(walked.status, 0) << walked.err;
  ProgramRun plain = runQuipletsCopy(program.path(), dir.path(), {"HUB.QWK", "PLAIN.TXT", "/o"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(plain.err, "");
  EXPECT_NE(plain.out.find("\n" + kCountedByTheWalk + "\n" + closingLine(hub) + "\n" + skippedLine(hub) + "\n"),
            std::string::npos)
      << plain.out;
  EXPECT_EQ(walked.out.find(kCountedByTheWalk), std::string::npos);
  // The report is the walk's, to the byte: the report file does not repeat
  // the console's line.
  std::string report = readFile(dir.file("PLAIN.TXT"));
  EXPECT_EQ(report, readFile(dir.file("WALKED.TXT")));
  EXPECT_EQ(report.find(kCountedByTheWalk), std::string::npos);
  expectTableOfHub(readReportNumbers(report), hub, 1);
  // The unpacked files are gone, as after any run.
  EXPECT_FALSE(pathExists(dir.file("MESSAGES.DAT")) || pathExists(dir.file("messages.dat")));

  // On the screen too the run shows what --blocks shows: a UTF-8 name in
  // code page 437 glyphs, a character to a column.
  ProgramRun walkedScreen = runQuipletsCopy(program.path(), dir.path(), {"HUB.QWK", "--blocks"});
  ProgramRun plainScreen = runQuipletsCopy(program.path(), dir.path(), {"HUB.QWK"});
  ASSERT_EQ(plainScreen.status, 0) << plainScreen.err;
  const std::string row = "\n [65000] Caf\xC3\xA9 Soci\xC3\xA9t\xC3\xA9  ";
  EXPECT_NE(walkedScreen.out.find(row), std::string::npos);
  EXPECT_NE(plainScreen.out.find(row), std::string::npos);
}

TEST(HubRun, AFileTheDosScanFindsAHeaderInKeepsTheDosResult) {
  auto rightAligned = [](std::uint16_t conference) {
    Message m;
    m.conference = conference;
    m.rightAligned = true;
    m.lines = {"Hello", mark::ezReader("walked")};
    return m;
  };
  Message leftAligned;
  leftAligned.conference = 1;
  leftAligned.lines = {"Hello", mark::ezReader("scanned")};
  Message unlistedLeft = leftAligned;
  unlistedLeft.conference = 9;
  // A header whose count is 0: a damaged place.
  Message countOf0 = rightAligned(1);
  countOf0.blockCountOverride = 0;
  struct Case {
    const char* what;
    std::string file;
    const char* analyzed;  // "Messages Analyzed" of the default run
    bool fallsBack;
  } cases[] = {
      {"right-aligned only", MessageFile().add(rightAligned(1)).add(rightAligned(2)).bytes(), "2", true},
      {"one DOS header among them", MessageFile().add(rightAligned(1)).add(leftAligned).add(rightAligned(2)).bytes(),
       "1", false},
      // The DOS scan reads the file, though it counts nothing in it.
      {"one DOS header, unlisted", MessageFile().add(rightAligned(1)).add(unlistedLeft).bytes(), "0", false},
      {"no message at all", MessageFile().bytes(), "0", false},
      {"more damaged places than messages",
       MessageFile().add(countOf0).add(countOf0).add(rightAligned(1)).add(countOf0).bytes(), "0", false},
      {"as many damaged places as messages", MessageFile().add(countOf0).add(rightAligned(1)).bytes(), "1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    writeFile(dir.file("control.dat"), controlDat("MIXED BBS", {{1, "General"}, {2, "Sales"}}));
    writeFile(dir.file("MESSAGES.DAT"), c.file);
    ProgramRun run = runQuipletsIn(dir.path(), {"MESSAGES.DAT", "REPORT.TXT", "/o"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::string report = readFile(dir.file("REPORT.TXT"));
    EXPECT_EQ(readReportNumbers(report).messagesAnalyzed, std::stol(c.analyzed));
    EXPECT_EQ(run.out.find(kCountedByTheWalk) != std::string::npos, c.fallsBack) << run.out;
    EXPECT_EQ(report.find("Messages Counted") != std::string::npos, c.fallsBack);
  }
}
