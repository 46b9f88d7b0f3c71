// Batch runs (--batch): many packets and message files counted into one set
// of reports, packets read in place, every input read as a one-input run of
// it would read it, and the same bytes on one processor as on many.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e/report_numbers.h"
#include "support/fixtures.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

// Runs a shell command line in `directory` (for making archives).
void shell(const std::string& command, const std::string& directory) {
  ProgramRun run = runCommand({"/bin/sh", "-c", command}, directory);
  ASSERT_EQ(run.status, 0) << command << "\n" << run.err;
}

// One packet of the batch: its board, its date (line 6 of control.dat),
// its conferences and how many messages of each reader go to each.
struct PacketPlan {
  std::string name;
  std::string board;
  std::string bbsId;
  std::string date;  // MM-DD-YYYY
  std::vector<Conference> conferences;
  int seed = 0;  // varies the messages
  std::string zipFlags = "-q -X";
};

// A control.dat with the packet's board, id and date.
std::string controlOf(const PacketPlan& plan) {
  std::string control = controlDat(plan.board, plan.conferences);
  auto replace = [&control](const std::string& from, const std::string& to) {
    control.replace(control.find(from), from.size(), to);
  };
  replace("00000,MYBBS", "00000," + plan.bbsId);
  replace("01-15-94,12:00:00", plan.date + ",12:00:00");
  return control;
}

// Messages of every reader in every conference, more of them for a higher seed.
std::string messagesOf(const PacketPlan& plan) {
  MessageFile file;
  int n = 0;
  for (const Conference& conference : plan.conferences) {
    for (int i = 0; i <= plan.seed + conference.number % 3; ++i) {
      std::string tag = plan.name + " " + std::to_string(n++);
      for (const std::string& mark : {mark::ezReader("ez " + tag), mark::qmailDeluxe("qm " + tag),
                                      mark::relayMail("rm " + tag), mark::proDoor(), std::string("no mark")}) {
        Message message;
        message.conference = static_cast<std::uint16_t>(conference.number);
        message.lines = {"Hello all,", "text of " + tag, mark};
        file.add(message);
      }
    }
  }
  // A message of a conference the control file does not list.
  Message unlisted;
  unlisted.conference = 999;
  unlisted.lines = {mark::ezReader("unlisted " + plan.name)};
  file.add(unlisted);
  return file.bytes();
}

// Makes the packet (MESSAGES.DAT and CONTROL.DAT zipped) in `directory`.
void makePacket(const PacketPlan& plan, const std::string& directory, const std::string& work) {
  fs::create_directories(work);
  writeFile(work + "/MESSAGES.DAT", messagesOf(plan));
  writeFile(work + "/CONTROL.DAT", controlOf(plan));
  shell("rm -f P.ZIP && zip " + plan.zipFlags + " P.ZIP MESSAGES.DAT CONTROL.DAT", work);
  fs::copy_file(work + "/P.ZIP", directory + "/" + plan.name, fs::copy_options::overwrite_existing);
}

// The three packets of most tests: two boards, a conference in two of them
// under two names, and a packet stored without compression.
std::vector<PacketPlan> threePackets() {
  return {
      {"HUB.QWK", "Harbor Hub", "HARBOR", "01-15-1994", {{0, "Main"}, {5, "Old name"}, {12, "Twelve"}}, 1},
      {"DAY2.QWK", "Second Board", "SECOND", "03-02-1995", {{5, "New name"}, {7, "Seven"}}, 2},
      {"DAY3.QWK", "Second Board", "SECOND", "02-01-1995", {{5, "Middle name"}, {300, "Three hundred"}}, 0, "-q -X -0"},
  };
}

// The files of a directory with their sizes and times, to tell that nothing changed.
std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> snapshot(const std::string& directory) {
  std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> files;
  for (const auto& entry : fs::directory_iterator(directory)) {
    files[entry.path().filename().string()] = {entry.is_regular_file() ? entry.file_size() : 0,
                                               entry.last_write_time()};
  }
  return files;
}

// The usage table's rows by conference number: the name and the columns.
std::map<long, ReportRow> rowsByNumber(const ReportNumbers& numbers) {
  std::map<long, ReportRow> rows;
  for (const ReportRow& row : numbers.rows) rows[row.number] = row;
  return rows;
}

// The lines of the report from "Packets:" on.
std::string packetsReport(const std::string& report) {
  std::size_t at = report.find("Packets:");
  return at == std::string::npos ? std::string() : report.substr(at);
}

class BatchRun : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(inbox());
    for (const PacketPlan& plan : threePackets()) makePacket(plan, inbox(), dir_.file("work"));
  }
  std::string inbox() const { return dir_.file("inbox"); }
  std::string out() const { return dir_.file("out"); }
  ProgramRun batch(const std::vector<std::string>& args) {
    fs::create_directories(out());
    return runQuipletsIn(out(), args);
  }
  ScratchDir dir_;
};

}  // namespace

// The totals of a batch are the sums of one-input runs of its packets; the
// packets lie in a directory nobody may write, and nothing is written there.
TEST_F(BatchRun, CountsTheSumsOfOneInputRunsAndWritesNothingBesideThePackets) {
  // Each packet alone, in a directory of its own that the archiver may unpack into.
  std::map<long, std::vector<long>> sums;
  for (const PacketPlan& plan : threePackets()) {
    std::string alone = dir_.file("alone-" + plan.name);
    fs::create_directories(alone);
    fs::copy_file(inbox() + "/" + plan.name, alone + "/" + plan.name);
    ProgramRun run = runQuipletsIn(alone, {plan.name, "R.TXT", "/o"});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const ReportRow& row : readReportNumbers(readFile(alone + "/R.TXT")).rows) {
      std::vector<long>& sum = sums[row.number];
      sum.resize(row.columns.size());
      for (std::size_t i = 0; i < row.columns.size(); ++i) sum[i] += row.columns[i];
    }
  }

  auto before = snapshot(inbox());
  fs::permissions(inbox(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  ScratchDir temporary;
  ProgramRun run = runCommand({quipletsBinary(), "--batch", inbox(), "--report", "R.TXT", "--json", "R.json"},
                              (fs::create_directories(out()), out()), "", {"TMPDIR=" + temporary.path()});
  fs::permissions(inbox(), fs::perms::owner_all);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(snapshot(inbox()), before);
  EXPECT_TRUE(fs::is_empty(temporary.path()));

  std::string report = readFile(out() + "/R.TXT");
  std::map<long, ReportRow> rows = rowsByNumber(readReportNumbers(report));
  ASSERT_EQ(rows.size(), sums.size());
  for (const auto& [number, sum] : sums) EXPECT_EQ(rows[number].columns, sum) << number;
  // Conference 5 by the newest packet's name; the rows ascending by number.
  EXPECT_EQ(rows[5].name, "New name");
  std::vector<long> numbers;
  for (const ReportRow& row : readReportNumbers(report).rows) numbers.push_back(row.number);
  EXPECT_EQ(numbers, (std::vector<long>{0, 5, 7, 12, 300}));
  // The period from the oldest packet to the newest, under the boards' count.
  EXPECT_NE(report.find("3 packets from 2 boards"), std::string::npos) << report;
  EXPECT_NE(report.find("1/15/94 to   3/2/95"), std::string::npos) << report;
  // The JSON document's packets, read by a strict parser: in name order.
  ProgramRun json =
      runCommand({"/usr/bin/python3", "-c",
                  "import json, sys\n"
                  "doc = json.load(open(sys.argv[1]))\n"
                  "for p in doc['packets']:\n"
                  "    print(p['name'].rsplit('/', 1)[1], p['read'], p['bbsId'], p['date'], p['messages'])\n"
                  "print(doc['bbsName'], doc['totals']['messages'])\n",
                  out() + "/R.json"},
                 out());
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out,
            "DAY2.QWK True SECOND 1995-03-02 45\n"
            "DAY3.QWK True SECOND 1995-02-01 20\n"
            "HUB.QWK True HARBOR 1994-01-15 40\n"
            "3 packets from 2 boards 105\n");
}

// The Packets report: one line per input in name order, with its id, its
// date and its messages, and its closing count.
TEST_F(BatchRun, ThePacketsReportHasALinePerInputInTheOrderNamed) {
  ProgramRun run = batch({"--batch", inbox() + "/HUB.QWK", inbox() + "/DAY3.QWK", "--report", "R.TXT"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::string hub = inbox() + "/HUB.QWK";
  std::string day3 = inbox() + "/DAY3.QWK";
  hub.resize(std::max<std::size_t>(hub.size(), 24), ' ');
  day3.resize(std::max<std::size_t>(day3.size(), 24), ' ');
  EXPECT_EQ(packetsReport(readFile(out() + "/R.TXT")),
            "Packets:\r\n\r\n"
            "  " +
                hub +
                " HARBOR    1/15/94            40 Messages\r\n"
                "  " +
                day3 +
                " SECOND    2/1/95             20 Messages\r\n"
                "\r\n"
                "  2 read, 0 not read\r\n"
                "\r\n\r\n");
}

// A damaged packet among good ones: told on standard error and in the
// Packets report, the others counted, the reports written, status 1.
TEST_F(BatchRun, ADamagedPacketIsToldAndTheOthersAreCounted) {
  std::string bad = readFile(inbox() + "/HUB.QWK");
  // Bytes in the middle of the deflated messages: the member fails its check.
  for (std::size_t i = 200; i < 260; ++i) bad[i] = static_cast<char>(bad[i] ^ 0x5A);
  writeFile(inbox() + "/BAD.QWK", bad);
  ProgramRun run = batch(
      {"--batch", inbox() + "/DAY2.QWK", inbox() + "/BAD.QWK", inbox() + "/DAY3.QWK", "--report", "R.TXT", "--quiet"});
  EXPECT_EQ(run.status, 1);
  std::string why = "\"MESSAGES.DAT\" in \"" + inbox() + "/BAD.QWK\" is damaged";
  EXPECT_EQ(run.err, "\a\n\"" + inbox() + "/BAD.QWK\": " + why + "\n");
  std::string report = readFile(out() + "/R.TXT");
  EXPECT_NE(packetsReport(report).find(inbox() + "/BAD.QWK not read: " + why), std::string::npos) << report;
  EXPECT_NE(report.find("2 read, 1 not read"), std::string::npos);
  // The others' messages are the report's.
  ReportNumbers numbers = readReportNumbers(report);
  EXPECT_EQ(numbers.totals.back(), 45 + 20);
}

// A packet named twice, or under a second name (a link), is read once.
TEST_F(BatchRun, APacketNamedTwiceIsReadOnce) {
  fs::create_symlink(inbox() + "/HUB.QWK", dir_.file("LINK.QWK"));
  ProgramRun run =
      batch({"--batch", inbox() + "/HUB.QWK", dir_.file("LINK.QWK"), inbox() + "/HUB.QWK", "--report", "R.TXT"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::string report = readFile(out() + "/R.TXT");
  EXPECT_NE(report.find("1 read, 0 not read"), std::string::npos) << report;
  EXPECT_EQ(readReportNumbers(report).totals.back(), 40);
}

// A directory stands for its packets, .msg files and messages.dat in any
// letter case and in name order, not for its other files or subdirectories.
TEST_F(BatchRun, ADirectoryStandsForItsInputsInNameOrder) {
  std::string box = dir_.file("box");
  fs::create_directories(box + "/sub");
  fs::copy_file(inbox() + "/DAY2.QWK", box + "/b.qwk");
  fs::copy_file(inbox() + "/DAY3.QWK", box + "/A.Qwk");
  fs::copy_file(inbox() + "/HUB.QWK", box + "/sub/C.QWK");
  writeFile(box + "/control.dat", controlOf(threePackets()[0]));
  writeFile(box + "/other.dat", "not an input");
  writeFile(box + "/notes.txt", "not an input");
  ProgramRun run = batch({"--batch", box, "--report", "R.TXT"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::string packets = packetsReport(readFile(out() + "/R.TXT"));
  std::size_t a = packets.find(box + "/A.Qwk");
  std::size_t b = packets.find(box + "/b.qwk");
  EXPECT_LT(a, b) << packets;
  EXPECT_NE(b, std::string::npos) << packets;
  EXPECT_NE(packets.find("2 read, 0 not read"), std::string::npos) << packets;
}

// An ARC packet goes to its archiver, which unpacks it into a private
// directory that goes at the end; nothing is written beside it.
TEST_F(BatchRun, AnArcPacketIsUnpackedPrivatelyByItsArchiver) {
  if (programOnPath("arc").empty() && programOnPath("nomarch").empty()) GTEST_SKIP() << "no arc or nomarch";
  PacketPlan plan = threePackets()[1];
  std::string work = dir_.file("arcwork");
  fs::create_directories(work);
  writeFile(work + "/MESSAGES.DAT", messagesOf(plan));
  writeFile(work + "/CONTROL.DAT", controlOf(plan));
  shell("arc a P.ARC MESSAGES.DAT CONTROL.DAT >/dev/null", work);
  fs::copy_file(work + "/P.ARC", inbox() + "/OLD.QWK");
  auto before = snapshot(inbox());
  ScratchDir temporary;
  fs::create_directories(out());
  ProgramRun run =
      runCommand({quipletsBinary(), "--batch", inbox() + "/OLD.QWK", inbox() + "/DAY2.QWK", "--report", "R.TXT"}, out(),
                 "", {"TMPDIR=" + temporary.path()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(snapshot(inbox()), before);
  EXPECT_TRUE(fs::is_empty(temporary.path()));
  std::string report = readFile(out() + "/R.TXT");
  // The same packet twice over (once as ARC, once as ZIP): each of its counts doubled.
  EXPECT_EQ(readReportNumbers(report).totals.back(), 2 * 45) << report;
}

// The reports of a batch are the same bytes on one processor as on all of
// them, whatever order the inputs finish in.
TEST_F(BatchRun, OneProcessorAndManyWriteTheSameBytes) {
  if (programOnPath("taskset").empty()) GTEST_SKIP() << "taskset is not installed";
  std::vector<std::string> args = {"--batch"};
  for (int i = 0; i < 12; ++i) {
    PacketPlan plan = threePackets()[i % 3];
    plan.name = "P" + std::to_string(i) + ".QWK";
    plan.seed = (i * 7) % 5 + (i == 4 ? 40 : 0);  // one much larger than the others
    makePacket(plan, inbox(), dir_.file("work"));
    args.push_back(inbox() + "/" + plan.name);
  }
  fs::create_directories(out());
  std::vector<std::string> many = args;
  for (const char* more : {"--report", "MANY.TXT", "--json", "MANY.json", "--html", "MANY.html", "--programs"}) {
    many.push_back(more);
  }
  std::vector<std::string> one = {programOnPath("taskset"), "-c", "0", quipletsBinary()};
  one.insert(one.end(), args.begin(), args.end());
  for (const char* more : {"--report", "ONE.TXT", "--json", "ONE.json", "--html", "ONE.html", "--programs"}) {
    one.push_back(more);
  }
  ProgramRun all = runQuipletsIn(out(), many);
  ASSERT_EQ(all.status, 0) << all.err;
  ProgramRun single = runCommand(one, out());
  ASSERT_EQ(single.status, 0) << single.err;
  EXPECT_EQ(readFile(out() + "/ONE.TXT"), readFile(out() + "/MANY.TXT"));
  EXPECT_EQ(readFile(out() + "/ONE.json"), readFile(out() + "/MANY.json"));
  EXPECT_EQ(readFile(out() + "/ONE.html"), readFile(out() + "/MANY.html"));
  EXPECT_NE(readFile(out() + "/ONE.TXT").find("Mail programs:"), std::string::npos);
  std::string page = readFile(out() + "/ONE.html");
  EXPECT_NE(page.find("<section id=\"packets\">"), std::string::npos);
  EXPECT_NE(page.find("<tfoot><tr><th scope=\"row\" colspan=\"5\">12 read, 0 not read</th></tr></tfoot>"),
            std::string::npos);
}

// An entry that inflates past 64 times its size and past 256 MiB ends its
// input with ""NAME" inflates too far"; the others are counted.
TEST_F(BatchRun, AZipBombEndsItsInput) {
  std::string zip = readFile(inbox() + "/DAY2.QWK");
  // The messages' sizes in the local header (bytes 22-25) and the central
  // directory (its entry's bytes 24-27) say 300 MiB.
  auto setSize = [&zip](std::size_t at) {
    std::uint32_t size = 300u << 20;
    for (int i = 0; i < 4; ++i) zip[at + i] = static_cast<char>(size >> (8 * i));
  };
  setSize(22);
  std::size_t central = zip.find(std::string("PK\x01\x02", 4));
  ASSERT_NE(central, std::string::npos);
  setSize(central + 24);
  writeFile(inbox() + "/BOMB.QWK", zip);
  ProgramRun run = batch({"--batch", inbox() + "/BOMB.QWK", inbox() + "/DAY3.QWK", "--report", "R.TXT", "--quiet"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "\a\n\"" + inbox() + "/BOMB.QWK\": \"MESSAGES.DAT\" inflates too far\n");
  std::string report = readFile(out() + "/R.TXT");
  EXPECT_NE(report.find("not read: \"MESSAGES.DAT\" inflates too far"), std::string::npos) << report;
  EXPECT_EQ(readReportNumbers(report).totals.back(), 20);
}

// What a batch cannot take ends the run before any input is read, and
// before any file is written.
TEST_F(BatchRun, RefusesWhatItCannotTakeBeforeReadingAnything) {
  fs::create_directories(out());
  writeFile(out() + "/LIST", inbox() + "/HUB.QWK 1\n");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--batch", inbox() + "/HUB.QWK", "R.TXT"},
       "\"R.TXT\" is no packet or message file; name the report with --report\n"},
      {{"--batch", "@LIST", "--report", "R.TXT"},
       "\"@LIST\" is a list file; a batch run reads packets, message files and directories\n"},
      {{"--batch", inbox() + "/HUB.QWK", "--report", "R.TXT", "/h"},
       "A batch run keeps no history file; turn off /h, /f and CumulativeData\n"},
      {{inbox() + "/HUB.QWK", "--report", "R.TXT", "/fhist.sav", "--batch"},
       "A batch run keeps no history file; turn off /h, /f and CumulativeData\n"},
  };
  for (const Case& c : cases) {
    ProgramRun run = batch(c.args);
    EXPECT_EQ(run.status, 1) << c.message;
    EXPECT_EQ(run.err, "\a\n" + c.message);
    EXPECT_FALSE(pathExists(out() + "/R.TXT")) << c.message;
  }
}

// A packet too large to inflate whole is inflated as it is scanned (and
// walked): its counts are those of a one-input run of it, and a member whose
// bytes fail their check at the end is a damaged input.
TEST_F(BatchRun, ALargePacketIsScannedAsItInflates) {
  MessageFile file;
  for (int i = 0; i < 30000; ++i) {
    Message message;
    message.conference = static_cast<std::uint16_t>(i % 3 == 0 ? 5 : 7);
    message.lines = {"Line one of " + std::to_string(i), "and a second line",
                     mark::ezReader("tag " + std::to_string(i % 500))};
    file.add(message);
  }
  PacketPlan plan = threePackets()[1];
  std::string work = dir_.file("bigwork");
  fs::create_directories(work);
  writeFile(work + "/MESSAGES.DAT", file.bytes());
  ASSERT_GT(file.size(), std::size_t{7} << 20);
  writeFile(work + "/CONTROL.DAT", controlOf(plan));
  shell("zip -q -X BIG.QWK MESSAGES.DAT CONTROL.DAT", work);
  for (const char* mode : {"", "--blocks"}) {
    std::string alone = dir_.file(std::string("alone") + mode);
    fs::create_directories(alone);
    fs::copy_file(work + "/BIG.QWK", alone + "/BIG.QWK", fs::copy_options::overwrite_existing);
    std::vector<std::string> args = {"BIG.QWK", "R.TXT", "/o"};
    if (*mode) args.push_back(mode);
    ProgramRun single = runQuipletsIn(alone, args);
    ASSERT_EQ(single.status, 0) << single.err;
    std::vector<std::string> batchArgs = {"--batch", work + "/BIG.QWK", "--report", "B.TXT"};
    if (*mode) batchArgs.push_back(mode);
    ProgramRun run = runQuipletsIn(alone, batchArgs);
    ASSERT_EQ(run.status, 0) << run.err;
    ReportNumbers one = readReportNumbers(readFile(alone + "/R.TXT"));
    ReportNumbers many = readReportNumbers(readFile(alone + "/B.TXT"));
    EXPECT_EQ(many.totals, one.totals) << mode;
    EXPECT_EQ(many.summary, one.summary) << mode;
    EXPECT_EQ(one.totals.back(), 30000) << mode;
  }
  // The last bytes of the deflated messages changed: the stream ends in a failed check.
  std::string zip = readFile(work + "/BIG.QWK");
  std::size_t central = zip.find(std::string("PK\x01\x02", 4));
  std::size_t controlAt = zip.rfind(std::string("PK\x03\x04", 4), central);
  for (std::size_t i = controlAt - 40; i < controlAt - 20; ++i) zip[i] = static_cast<char>(zip[i] ^ 0x33);
  writeFile(inbox() + "/BIG.QWK", zip);
  ProgramRun run = batch({"--batch", inbox() + "/BIG.QWK", inbox() + "/DAY3.QWK", "--report", "R.TXT", "--quiet"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "\a\n\"" + inbox() + "/BIG.QWK\": \"MESSAGES.DAT\" in \"" + inbox() + "/BIG.QWK\" is damaged\n");
  EXPECT_EQ(readReportNumbers(readFile(out() + "/R.TXT")).totals.back(), 20);
}

// A packet of today (right-aligned block counts) in a default batch: the
// mended empty report of a one-input run, counted by the walk.
TEST_F(BatchRun, APacketTheDosScanCannotReadIsCountedByTheWalk) {
  MessageFile file;
  for (int i = 0; i < 30; ++i) {
    Message message;
    message.conference = 7;
    message.rightAligned = true;
    message.lines = {"Hello", mark::ezReader("today " + std::to_string(i))};
    file.add(message);
  }
  PacketPlan plan = threePackets()[1];
  std::string work = dir_.file("todaywork");
  fs::create_directories(work);
  writeFile(work + "/MESSAGES.DAT", file.bytes());
  writeFile(work + "/CONTROL.DAT", controlOf(plan));
  shell("zip -q -X TODAY.QWK MESSAGES.DAT CONTROL.DAT", work);
  ProgramRun run = batch({"--batch", work + "/TODAY.QWK", inbox() + "/DAY3.QWK", "--report", "R.TXT"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("No header found by the DOS scan: the messages were counted by their block counts (--blocks)"),
            std::string::npos)
      << run.out;
  std::string report = readFile(out() + "/R.TXT");
  EXPECT_EQ(readReportNumbers(report).totals.back(), 30 + 20);
  EXPECT_NE(report.find("30 Messages Counted, 0 Inactive, 0 in Unlisted Conferences, 0 Damaged Places"),
            std::string::npos)
      << report;
}
