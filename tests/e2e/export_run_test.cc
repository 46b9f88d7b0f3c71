// Runs of the built program with --json and --csv: every number they hold
// agrees with the plain report of the same run, this run's own counts stand
// beside the merged ones, texts from the packet arrive as Unicode, and the
// files appear whole or not at all.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "e2e/expected_reports.h"
#include "e2e/fault_run.h"
#include "e2e/report_numbers.h"
#include "platform/utf8.h"
#include "support/browser.h"
#include "support/fixtures.h"
#include "support/json_leaves.h"
#include "support/run_program.h"

namespace {

using Leaves = std::map<std::string, std::string>;

const std::vector<std::string> kReaderKeys = {"ezReader", "qMail",    "relayMail", "proDoor", "pcBoard",
                                              "qNet",     "relayNet", "unknown",   "messages"};

Message messageIn(std::uint16_t conference, const std::string& markLine) {
  Message m;
  m.conference = conference;
  m.lines = {"Some text", markLine};
  return m;
}

// A board whose counts reach the thousands (so the report groups digits),
// with a name in code page 437, a name that ends in a digit, and an older
// history (its counts are added).
struct CountingBoard {
  ScratchDir program;
  ScratchDir work;

  CountingBoard() {
    installProgramCopy(program.path());
    writeFile(
        work.file("control.dat"),
        controlDat("Counting BBS",
                   {{0, "Main Board"}, {3, "Caf\x82s Corner"}, {7, "Quiet"}, {12, "Lounge"}, {250, "Channel 5"}}));
    MessageFile messages;
    const std::vector<std::string> quips = {"A stitch in time", "Nine lives", "Carpe diem", "Zebra", "apple", " "};
    for (int i = 0; i < 1100; ++i) messages.add(messageIn(0, mark::ezReader(quips[i % quips.size()])));
    for (int i = 0; i < 40; ++i) messages.add(messageIn(0, mark::qmailDeluxe("Quote " + std::to_string(i % 9))));
    for (int i = 0; i < 5; ++i) messages.add(messageIn(3, mark::relayMail("Relay " + std::to_string(i))));
    for (int i = 0; i < 3; ++i) messages.add(messageIn(3, mark::proDoor()));
    for (int i = 0; i < 2; ++i) messages.add(messageIn(3, mark::qNet()));
    messages.add(messageIn(3, mark::relayNet())).add(messageIn(3, "no mark"));
    // A mark without a text lets the next one count too: two readers for one message.
    Message twice = messageIn(3, mark::ezReader(""));
    twice.lines.push_back(mark::qmailDeluxe("Twice"));
    messages.add(twice);
    messages
        .add(messageIn(12, mark::ezReader("Gr\xC3\xBC\xC3\x9F"
                                          "e")))
        .add(messageIn(12, mark::ezReader("Nine lives")));
    for (int i = 0; i < 6; ++i) messages.add(messageIn(250, mark::qmailDeluxe("Five")));
    writeFile(work.file("messages.dat"), messages.bytes());
    // Conference 7 had messages in an earlier run only; conference 0 gets
    // more. The history's readers of conference 7 add up to 10, not to its 9
    // messages: "Messages Analyzed" then differs from the messages total.
    writeFile(work.file("hist.sav"),
              dosText({"1/5/94", "Main Board", "0", "100", "20", "0", "5", "900", "0", "0", "0", "1025",
                       "Quiet",  "7",          "1", "2",   "3",  "0", "4", "0",   "0", "0", "9"}));
    setModificationTime(work.file("hist.sav"), 640000000);
  }
  ProgramRun run(const std::vector<std::string>& args) const {
    return runQuipletsCopy(program.path(), work.path(), args);
  }
};

std::vector<std::vector<std::string>> csvRecords(const std::string& bytes) {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record;
  std::string field;
  bool quoted = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (quoted) {
      if (c == '"' && i + 1 < bytes.size() && bytes[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      record.push_back(field);
      field.clear();
    } else if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      record.push_back(field);
      records.push_back(record);
      record.clear();
      field.clear();
      ++i;
    } else {
      field += c;
    }
  }
  EXPECT_TRUE(field.empty() && record.empty()) << "the CSV does not end with CR LF";
  return records;
}

// The JSON keys of the table's columns, in their order.
std::vector<std::string> columnKeys(bool wide) {
  if (wide) return {"ezReader", "qMail", "proDoor", "pcBoard", "relayMail", "messages"};
  return {"ezReader", "qMail", "proDoor", "pcBoard", "messages"};
}

long leafNumber(const Leaves& leaves, const std::string& path) {
  auto found = leaves.find(path);
  if (found == leaves.end()) {
    ADD_FAILURE() << "no " << path << " in the JSON document";
    return -999999;
  }
  return std::stol(found->second);
}

// A text of the report as the new files should show it: UTF-8 when it is, else
// code page 437.
std::string asUnicode(const std::string& bytes) { return isUtf8Text(bytes) ? bytes : cp437ToUtf8(bytes); }

// The files whose names begin with a dot: temporary files left behind.
std::vector<std::string> hiddenFiles(const std::string& directory) {
  std::vector<std::string> hidden;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    std::string name = entry.path().filename().string();
    if (name[0] == '.') hidden.push_back(name);
  }
  return hidden;
}

// The paths of the entries of an array of conferences, in the document's order.
std::vector<std::string> conferencesIn(const Leaves& leaves, const std::string& array = "conferences") {
  std::vector<std::string> entries;
  for (int i = 0; leaves.count(array + "." + std::to_string(i) + ".number"); ++i) {
    entries.push_back(array + "." + std::to_string(i));
  }
  return entries;
}

}  // namespace

TEST(ExportRun, EveryNumberOfTheJsonAndTheCsvAgreesWithThePlainReport) {
  CountingBoard board;
  ProgramRun run =
      board.run({"messages.dat", "REPORT.TXT", "/o", "/h", "/fhist.sav", "--json", "run.json", "--csv", "run.csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  ReportNumbers report = readReportNumbers(readFile(board.work.file("REPORT.TXT")));
  Leaves json = jsonLeaves(board.work.file("run.json"));
  std::vector<std::vector<std::string>> csv = csvRecords(readFile(board.work.file("run.csv")));

  // The report itself: five conferences shown (conference 7 through the
  // history), counts in the thousands, the Relay column.
  ASSERT_EQ(report.rows.size(), 5u);
  ASSERT_TRUE(report.wide);
  EXPECT_EQ(report.rows[0].columns.back(), 1140 + 1025);

  std::vector<std::string> keys = columnKeys(report.wide);
  std::vector<std::string> shown = conferencesIn(json);
  ASSERT_EQ(shown.size(), report.rows.size());
  ASSERT_EQ(csv.size(), report.rows.size() + 2);
  EXPECT_EQ(csv[0], (std::vector<std::string>{"Conference", "Name", "EZReader", "QMail", "ProDoor", "PCBoard",
                                              "RelayMail", "Total"}));
  const std::vector<std::string> csvKeys = {"ezReader", "qMail", "proDoor", "pcBoard", "relayMail", "messages"};
  for (std::size_t i = 0; i < report.rows.size(); ++i) {
    const ReportRow& row = report.rows[i];
    SCOPED_TRACE("row " + std::to_string(i));
    EXPECT_EQ(leafNumber(json, shown[i] + ".number"), row.number);
    EXPECT_EQ(std::stol(csv[i + 1][0]), row.number);
    for (std::size_t c = 0; c < keys.size(); ++c) {
      EXPECT_EQ(leafNumber(json, shown[i] + ".counts." + keys[c]), row.columns[c]) << keys[c];
    }
    for (std::size_t c = 0; c < csvKeys.size(); ++c) {
      EXPECT_EQ(std::stol(csv[i + 1][2 + c]), leafNumber(json, shown[i] + ".counts." + csvKeys[c])) << csvKeys[c];
    }
    // The charts draw the same counts, for each reader that has any.
    const auto& bars = report.bars["[" + std::to_string(row.number) + "] " + row.name];
    for (const auto& [reader, count] : bars) {
      std::string key = reader == "EZReader"    ? "ezReader"
                        : reader == "QMail"     ? "qMail"
                        : reader == "RelayMail" ? "relayMail"
                        : reader == "ProDoor"   ? "proDoor"
                                                : "pcBoard";
      EXPECT_EQ(leafNumber(json, shown[i] + ".counts." + key), count) << reader;
    }
    EXPECT_FALSE(bars.empty());
  }
  ASSERT_EQ(report.totals.size(), keys.size());
  for (std::size_t c = 0; c < keys.size(); ++c) EXPECT_EQ(leafNumber(json, "totals." + keys[c]), report.totals[c]);
  EXPECT_EQ(csv.back()[0], "Total");
  for (std::size_t c = 0; c < csvKeys.size(); ++c) {
    EXPECT_EQ(std::stol(csv.back()[2 + c]), leafNumber(json, "totals." + csvKeys[c])) << csvKeys[c];
  }
  for (const auto& [reader, count] : report.bars["Totals"]) {
    std::string key = reader == "EZReader"    ? "ezReader"
                      : reader == "QMail"     ? "qMail"
                      : reader == "RelayMail" ? "relayMail"
                      : reader == "ProDoor"   ? "proDoor"
                                              : "pcBoard";
    EXPECT_EQ(leafNumber(json, "totals." + key), count) << reader;
  }
  EXPECT_EQ(report.bars["Totals"].size(), 5u);
  EXPECT_EQ(leafNumber(json, "messagesAnalyzed"), report.messagesAnalyzed);
  EXPECT_NE(report.messagesAnalyzed, report.totals.back());

  // The summary counts this run's marks only, as the report does.
  ASSERT_EQ(report.summary.size(), 4u);
  const std::vector<std::string> summaryKeys = {"ezReader", "qMail", "relayMail", "duplicateOrBlank"};
  for (std::size_t s = 0; s < 4; ++s) {
    EXPECT_EQ(leafNumber(json, "quipletSummary." + summaryKeys[s]), report.summary[s]) << summaryKeys[s];
  }
  long distinct = leafNumber(json, "quipletSummary.distinct");
  EXPECT_EQ(report.summary[0] + report.summary[1] + report.summary[2] - report.summary[3], distinct);
  EXPECT_TRUE(json.count("quiplets." + std::to_string(distinct - 1) + ".text"));
  EXPECT_FALSE(json.count("quiplets." + std::to_string(distinct) + ".text"));
}

TEST(ExportRun, ThisRunsCountsStandBesideTheMergedOnes) {
  CountingBoard board;
  ASSERT_EQ(board.run({"messages.dat", "PLAIN.TXT", "/o", "--json", "plain.json"}).status, 0);
  ProgramRun run = board.run({"messages.dat", "REPORT.TXT", "/o", "/h", "/fhist.sav", "--json", "run.json"});
  ASSERT_EQ(run.status, 0) << run.err;
  Leaves merged = jsonLeaves(board.work.file("run.json"));
  Leaves alone = jsonLeaves(board.work.file("plain.json"));

  EXPECT_EQ(merged["history.merged"], "true");
  EXPECT_EQ(merged["history.mode"], "\"add\"");
  EXPECT_EQ(alone["history.used"], "false");
  EXPECT_EQ(merged["period.start"], "\"1994-01-05\"");
  EXPECT_EQ(merged["period.startText"], "\"1/5/94\"");
  // Conference 7 is in the merged table only: shown, with nothing this run.
  EXPECT_EQ(merged["conferences.2.name"], "\"Quiet\"");
  EXPECT_EQ(merged["conferencesNotShown"], "[]");
  EXPECT_EQ(merged["conferences.2.counts.messages"], "9");
  EXPECT_EQ(merged["conferences.2.thisRun.messages"], "0");
  EXPECT_EQ(merged["conferences.0.counts.messages"], "2165");
  // Every row's and every total's counts of this run are those of the run without a history.
  std::size_t compared = 0;
  for (const auto& [path, value] : alone) {
    std::string prefix = path.substr(0, path.find(".counts."));
    if (path.find(".counts.") != std::string::npos) {
      std::string name = alone.at(prefix + ".name");
      for (int i = 0; merged.count("conferences." + std::to_string(i) + ".name"); ++i) {
        std::string at = "conferences." + std::to_string(i);
        if (merged.at(at + ".name") != name) continue;
        EXPECT_EQ(merged.at(at + ".thisRun." + path.substr(path.rfind('.') + 1)), value) << path;
        ++compared;
      }
    } else if (path.rfind("totals.", 0) == 0) {
      EXPECT_EQ(merged.at("thisRunTotals." + path.substr(7)), value) << path;
      ++compared;
    }
  }
  EXPECT_EQ(compared, (4u + 1u) * kReaderKeys.size());
  EXPECT_EQ(merged["quipletSummary.distinct"], alone["quipletSummary.distinct"]);
}

// Names and quiplets from outside: code page 437 decoded, UTF-8 kept,
// control characters as JSON escapes; in the CSV quoted, with a formula
// defused. A board's list gives names from file names, UTF-8 ones too.
TEST(ExportRun, TextsFromOutsideArriveAsUnicode) {
  ScratchDir dir;
  installProgramCopy(dir.path());
  writeFile(dir.file("quiplets.cfg"), dosText({"BBSName=Esc\x1B[2J \"BBS\" Caf\xC3\xA9"}));
  // A line that begins with no letter or digit is no entry: these two stand in a folder.
  writeFile(dir.file("CONFS.LST"),
            dosText({"in/=1+2.MSG 1", "CAF\xC3\x89.MSG 2", "CAF\x90.MSG 3", "in/\"Q\"\x01.MSG 4"}));
  std::filesystem::create_directory(dir.file("in"));
  const std::string utf8Word =
      "Gr\xC3\xBC\xC3\x9F"
      "e";  // "Grüße" in UTF-8
  const std::string cp437Word =
      "Gr\x81\xE1"
      "e";  // and in code page 437
  writeFile(dir.file("in/=1+2.MSG"), boardMessage("01-15-94", mark::ezReader(utf8Word)));
  writeFile(dir.file("CAF\xC3\x89.MSG"), boardMessage("01-15-94", mark::ezReader(cp437Word)) +
                                             boardMessage("01-16-94", mark::ezReader(cp437Word)) +
                                             boardMessage("01-17-94", mark::ezReader(cp437Word)));
  writeFile(dir.file("CAF\x90.MSG"),
            boardMessage("01-15-94", mark::ezReader("Bell\x07 tab\t esc\x1B]52;c;eA==\x07 del\x7F")));
  writeFile(dir.file("in/\"Q\"\x01.MSG"), boardMessage("01-15-94", mark::ezReader("\xE2\x80\xA8 line separator")) +
                                              boardMessage("01-16-94", "plain"));
  ProgramRun run = runQuipletsCopy(dir.path(), dir.path(), {"@CONFS.LST", "--json", "t.json", "--csv", "t.csv"});
  ASSERT_EQ(run.status, 0) << run.err;

  Leaves json = jsonLeaves(dir.file("t.json"));
  EXPECT_EQ(json["bbsName"], "\"Esc\\u001b[2J \\\"BBS\\\" Caf\\u00e9\"");
  EXPECT_EQ(json["conferences.0.name"], "\"=1+2\"");
  EXPECT_EQ(json["conferences.1.name"], jsonQuoted("CAFÉ"));  // UTF-8 and code page 437, side by side
  EXPECT_EQ(json["conferences.2.name"], jsonQuoted("CAFÉ"));
  EXPECT_EQ(json["conferences.3.name"], jsonQuoted("\"Q\"\x01"));
  // The listing's order is byte order: the code page 437 text (0x47 0x72 0x81)
  // before the UTF-8 one (0x47 0x72 0xC3).
  EXPECT_EQ(json["quiplets.0.text"], jsonQuoted("Bell\x07 tab\t esc\x1B]52;c;eA==\x07 del\x7F"));
  EXPECT_EQ(json["quiplets.1.text"], jsonQuoted("Grüße"));
  EXPECT_EQ(json["quiplets.1.count"], "3");
  EXPECT_EQ(json["quiplets.2.text"], jsonQuoted("Grüße"));
  EXPECT_EQ(json["quiplets.2.count"], "1");
  EXPECT_EQ(json["quiplets.3.text"], jsonQuoted("\xE2\x80\xA8 line separator"));
  // Control characters never stand raw in the document, nor do the line separators.
  std::string bytes = readFile(dir.file("t.json"));
  for (char c : bytes) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << static_cast<int>(c);
  EXPECT_EQ(bytes.find("\xE2\x80\xA8"), std::string::npos);
  EXPECT_NE(bytes.find("\\u2028 line separator"), std::string::npos);

  EXPECT_EQ(readFile(dir.file("t.csv")),
            "Conference,Name,EZReader,QMail,ProDoor,PCBoard,RelayMail,Total\r\n"
            "1,\"'=1+2\",1,0,0,0,0,1\r\n"
            "2,\"CAFÉ\",3,0,0,0,0,3\r\n"
            "3,\"CAFÉ\",1,0,0,0,0,1\r\n"
            "4,\"\"\"Q\"\"☺\",1,0,0,1,0,2\r\n"
            "Total,,6,0,0,1,0,7\r\n");
}

// A rerun on a packet the history already holds puts the stored counts in
// place of this run's; a conference the history holds with no messages drops
// out of the table, and its counts of this run stand apart.
TEST(ExportRun, AConferenceTheMergeEmptiesIsListedApart) {
  CountingBoard board;
  writeFile(board.work.file("hist.sav"),
            dosText({"1/5/94", "Caf\x82s Corner", "3", "0", "0", "0", "0", "0", "0", "0", "0", "0"}));
  setModificationTime(board.work.file("hist.sav"), 4102444800);  // newer than the messages: replace mode
  ProgramRun run = board.run({"messages.dat", "REPORT.TXT", "/o", "/h", "/fhist.sav", "--json", "run.json"});
  ASSERT_EQ(run.status, 0) << run.err;
  Leaves json = jsonLeaves(board.work.file("run.json"));
  ReportNumbers report = readReportNumbers(readFile(board.work.file("REPORT.TXT")));

  EXPECT_EQ(json["history.mode"], "\"replace\"");
  ASSERT_EQ(conferencesIn(json).size(), report.rows.size());
  for (const std::string& at : conferencesIn(json)) EXPECT_NE(json[at + ".number"], "3");
  std::vector<std::string> apart = conferencesIn(json, "conferencesNotShown");
  ASSERT_EQ(apart.size(), 1u);
  EXPECT_EQ(json[apart[0] + ".number"], "3");
  EXPECT_EQ(json[apart[0] + ".name"], jsonQuoted("Cafés Corner"));
  EXPECT_EQ(json[apart[0] + ".counts.messages"], "0");
  EXPECT_EQ(json[apart[0] + ".thisRun.messages"], "13");
}

// The programs census in the JSON document and the web page: the tables of
// the Mail programs report, name for name and count for count, a name in
// UTF-8 and one in code page 437 among them.
TEST(ExportRun, TheProgramsCensusAgreesWithTheMailProgramsReport) {
  CountingBoard board;
  MessageFile messages;
  auto withLine = [](std::uint16_t conference, const std::string& line) {
    Message m = messageIn(conference, line);
    m.lines.push_back("--- PostLink v1.20");
    return m;
  };
  for (int i = 0; i < 3; ++i) messages.add(messageIn(0, "--- Mystic BBS v1.12 A48"));
  messages.add(messageIn(0, "* QWK\xC3\xA9 2.0 * UTF-8 in a name")).add(messageIn(0, "no mark"));
  messages.add(withLine(3, "* DeLuxe\xFD 1.25 #7 * a quip")).add(messageIn(3, mark::ezReader("Nine lives")));
  writeFile(board.work.file("messages.dat"), messages.bytes());
  ProgramRun run =
      board.run({"messages.dat", "REPORT.TXT", "/o", "--programs", "--json", "run.json", "--html", "run.html"});
  ASSERT_EQ(run.status, 0) << run.err;
  ReportNumbers report = readReportNumbers(readFile(board.work.file("REPORT.TXT")));
  Leaves json = jsonLeaves(board.work.file("run.json"));
  std::vector<std::string> dom = domFields(board.work.file("run.html"));

  // The report: two conferences, the totals and the relay tags.
  ASSERT_EQ(report.programs.size(), 4u);
  EXPECT_EQ(report.messagesCounted, 7);
  EXPECT_EQ(json["programs.messages"], "7");

  // JSON, table by table, in the report's order.
  auto jsonTable = [&json](const std::string& at) {
    std::vector<std::pair<std::string, long>> table;
    for (int i = 0; json.count(at + "." + std::to_string(i) + ".name"); ++i) {
      std::string entry = at + "." + std::to_string(i);
      table.emplace_back(json[entry + ".name"], std::stol(json[entry + ".messages"]));
    }
    return table;
  };
  auto quotedTable = [](const std::vector<std::pair<std::string, long>>& table) {
    std::vector<std::pair<std::string, long>> quotedNames;
    for (const auto& [name, count] : table) quotedNames.emplace_back(jsonQuoted(asUnicode(name)), count);
    return quotedNames;
  };
  const std::vector<std::pair<std::string, std::string>> labels = {{"0", "[0] Main Board"},
                                                                   {"3", "[3] Caf\x82s Corner"}};
  for (std::size_t i = 0; i < labels.size(); ++i) {
    std::string at = "programs.conferences." + std::to_string(i);
    EXPECT_EQ(json[at + ".number"], labels[i].first);
    EXPECT_EQ(json[at + ".name"], jsonQuoted(asUnicode(labels[i].second.substr(labels[i].second.find(' ') + 1))));
    EXPECT_EQ(jsonTable(at + ".programs"), quotedTable(report.programs[labels[i].second])) << labels[i].second;
  }
  EXPECT_FALSE(json.count("programs.conferences.2.number"));
  EXPECT_EQ(jsonTable("programs.run"), quotedTable(report.programs["Totals"]));
  EXPECT_EQ(jsonTable("programs.relayTags"), quotedTable(report.programs["Relay and network tags"]));
  // Names from outside as Unicode: UTF-8 kept, code page 437 decoded.
  EXPECT_NE(std::find(jsonTable("programs.run").begin(), jsonTable("programs.run").end(),
                      std::pair<std::string, long>{jsonQuoted("QWKé"), 1}),
            jsonTable("programs.run").end());

  // The web page: the same rows, then "Messages Counted" under the totals.
  std::vector<std::string> rows;
  for (const std::string& line : dom) {
    if (line.rfind("program\t", 0) == 0) rows.push_back(line);
  }
  std::vector<std::string> expected;
  for (const std::string& table : {std::string("[0] Main Board"), std::string("[3] Caf\x82s Corner"),
                                   std::string("Totals"), std::string("Relay and network tags")}) {
    for (const auto& [name, count] : report.programs[table]) {
      expected.push_back("program\t" + jsonQuoted(asUnicode(table)) + "\t" + jsonQuoted(asUnicode(name)) + "\t\"" +
                         groupedCount(count) + "\"");
    }
    if (table == "Totals") expected.push_back("program\t\"Totals\"\t\"Messages Counted\"\t\"7\"");
  }
  EXPECT_EQ(rows, expected);
}

TEST(ExportRun, ARunOfUsageReportsOnlyStillListsTheQuiplets) {
  CountingBoard board;
  ProgramRun run = board.run({"messages.dat", "REPORT.TXT", "/o", "/u", "--json", "run.json"});
  ASSERT_EQ(run.status, 0) << run.err;
  Leaves json = jsonLeaves(board.work.file("run.json"));
  EXPECT_EQ(json["quipletSummary.distinct"], "23");
  EXPECT_EQ(json["quiplets.0.text"], "\"\"");
  EXPECT_EQ(json["quiplets.1.text"], "\"* Five\"");
  // The report file holds no listing, as /u asks.
  EXPECT_EQ(readFile(board.work.file("REPORT.TXT")).find("A stitch in time"), std::string::npos);
}

// ---- The files appear whole or not at all

TEST(ExportFault, AFileThatCannotBeCreatedEndsTheRunBeforeTheReportIsTouched) {
  CountingBoard board;
  writeFile(board.work.file("REPORT.TXT"), "last week's report");
  ProgramRun run = board.run({"messages.dat", "REPORT.TXT", "/o", "--json", "run.json", "--csv", "gone/run.csv"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "\a\nUnable to create \"gone/run.csv\": No such file or directory\n");
  EXPECT_EQ(readFile(board.work.file("REPORT.TXT")), "last week's report");
  EXPECT_FALSE(pathExists(board.work.file("run.json")));
  EXPECT_EQ(hiddenFiles(board.work.path()), std::vector<std::string>{});
}

TEST(ExportFault, AFullDiskEndsTheRunWithTheWriteMessageAndLeavesNoFile) {
  CountingBoard board;
  SmallDisk disk(board.work.file("disk"), 64);
  if (!disk.mounted()) GTEST_SKIP() << "no permission to mount a small file system here";
  disk.fill();
  ProgramRun run = board.run({"messages.dat", "REPORT.TXT", "/o", "--json", "run.json", "--html", "disk/run.html"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "\a\nUnable to write \"disk/run.html\": No space left on device\n");
  // Neither the page nor the JSON document written before it is put in place.
  EXPECT_FALSE(pathExists(board.work.file("run.json")));
  EXPECT_FALSE(pathExists(board.work.file("disk/run.html")));
  EXPECT_EQ(hiddenFiles(board.work.path()), std::vector<std::string>{});
  EXPECT_EQ(hiddenFiles(board.work.file("disk")), std::vector<std::string>{});
}

TEST(ExportFault, ABreakDuringTheScanLeavesTheOldFilesAsTheyWere) {
  CountingBoard board;
  writeFile(board.work.file("run.json"), "old");
  InterruptedRun broken = runWithBreak(
      {board.program.file("quiplets"), "messages.dat", "REPORT.TXT", "/o", "--json", "run.json", "--csv", "run.csv"},
      board.work.path(), {BreakPoint::Kind::OpeningFile, "messages.dat"});
  ASSERT_TRUE(broken.interrupted);
  EXPECT_EQ(broken.run.status, 0);
  EXPECT_EQ(readFile(board.work.file("run.json")), "old");
  EXPECT_FALSE(pathExists(board.work.file("run.csv")));
  EXPECT_EQ(hiddenFiles(board.work.path()), std::vector<std::string>{});
}
