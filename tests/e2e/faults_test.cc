// Faults met by the built program as a user meets them: Ctrl-C at exact
// points, a full disk, files that exist and cannot be opened, and enormous
// inputs. Nothing may be lost: the old history stays whole or the new one is
// complete, and every fault ends with its message and status.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/fault_run.h"
#include "model/program_title.h"
#include "support/fixtures.h"
#include "support/run_program.h"

namespace {

const std::string kBreakMessage = std::string("\a\n\tUser Break in ") + titleBanner + "\n";

// A history of two conferences, begun in 1994.
const std::string kOldHistory = dosText({"1/5/94",  "Main Board", "0", "5", "4", "3", "2", "1", "0", "0", "0", "15",
                                         "General", "1",          "1", "1", "1", "1", "1", "1", "1", "1", "9"});

// The run's arguments of a board's list of conference files, with a history,
// replacing a report of the run before without a question.
const std::vector<std::string> kListWithHistory = {"@CONFS.LST", "REPORT.TXT", "/h", "/fquiplets.sav", "/o"};

Message messageIn(std::uint16_t conference, std::string quiplet) {
  Message message;
  message.conference = conference;
  message.lines = {"Hello", mark::qmailDeluxe(quiplet)};
  return message;
}

// A board in `work` (an unpacked packet, and a list of its conference files)
// and the program in `program`. In list mode the history's counts are always
// added, so it is always written anew.
struct Board {
  ScratchDir program;
  ScratchDir work;

  Board() {
    installProgramCopy(program.path());
    writeFile(work.file("control.dat"), controlDat("Fault Board", {{0, "Main Board"}, {1, "General"}}));
    MessageFile messages;
    messages.add(messageIn(0, "A stitch in time"));
    messages.add(messageIn(1, "Nine lives"));
    writeFile(work.file("messages.dat"), messages.bytes());
    writeFile(work.file("MAIN.MSG"), MessageFile().add(messageIn(0, "A stitch in time")).bytes());
    writeFile(work.file("GENERAL.MSG"), MessageFile().add(messageIn(1, "Nine lives")).bytes());
    writeFile(work.file("CONFS.LST"), dosText({"MAIN.MSG 0", "GENERAL.MSG 1"}));
  }
  // An old history (1990, older than every message) under `name` in the work directory.
  void oldHistory(const std::string& name) const {
    writeFile(work.file(name), kOldHistory);
    setModificationTime(work.file(name), 640000000);
  }
  std::string programPath() const { return program.file("quiplets"); }
  ProgramRun run(const std::vector<std::string>& args) const {
    return runQuipletsCopy(program.path(), work.path(), args);
  }
  InterruptedRun runWithBreakAt(const std::vector<std::string>& args, const BreakPoint& point) const {
    std::vector<std::string> argv = {programPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    return runWithBreak(argv, work.path(), point);
  }
  // Files the atomic replacement of `name` would leave behind.
  std::vector<std::string> leftovers(const std::string& directory, const std::string& name) const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
      std::string file = entry.path().filename().string();
      if (file.rfind("." + name + ".", 0) == 0) found.push_back(file);
    }
    return found;
  }
};

std::string unableToWrite(const std::string& name) {
  return "\a\nUnable to write \"" + name + "\": No space left on device\n";
}

}  // namespace

// ---- Ctrl-C

// The report of the run before, which a run that is broken off leaves as it was.
const std::string kOldReport = "yesterday's report\r\n";

TEST(BreakFault, DuringTheHistoryMergeKeepsTheOldHistoryAndTheOldReport) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    Board board;
    board.oldHistory("quiplets.sav");
    writeFile(board.work.file("REPORT.TXT"), kOldReport);
    // The lock is taken right before the history is read, merged and written.
    InterruptedRun broken =
        board.runWithBreakAt(kListWithHistory, {BreakPoint::Kind::OpeningFile, "quiplets.sav.lock", signal});
    ASSERT_TRUE(broken.interrupted) << signal;
    EXPECT_EQ(broken.run.status, 0) << signal;
    EXPECT_EQ(broken.run.err, kBreakMessage) << signal;
    EXPECT_EQ(readFile(board.work.file("quiplets.sav")), kOldHistory) << signal;
    EXPECT_TRUE(board.leftovers(board.work.path(), "quiplets.sav").empty()) << signal;
    EXPECT_FALSE(pathExists(board.work.file("quiplets.sav.lock"))) << signal;
    EXPECT_EQ(readFile(board.work.file("REPORT.TXT")), kOldReport) << signal;
    EXPECT_TRUE(board.leftovers(board.work.path(), "REPORT.TXT").empty()) << signal;
  }
}

TEST(BreakFault, AfterTheHistoryIsWrittenLeavesTheNewHistoryCompleteAndTheOldReports) {
  Board board;
  board.oldHistory("quiplets.sav");
  Board reference;
  reference.oldHistory("quiplets.sav");
  std::vector<std::string> args = kListWithHistory;
  args.push_back("/g");
  ProgramRun complete = reference.run(args);
  ASSERT_EQ(complete.status, 0) << complete.err;
  std::string newHistory = readFile(reference.work.file("quiplets.sav"));
  ASSERT_NE(newHistory, kOldHistory);

  writeFile(board.work.file("REPORT.TXT"), kOldReport);
  InterruptedRun broken = board.runWithBreakAt(args, {BreakPoint::Kind::PlacingFile, "quiplets.sav"});
  ASSERT_TRUE(broken.interrupted);
  EXPECT_EQ(broken.run.status, 0);
  EXPECT_EQ(broken.run.err, kBreakMessage);
  EXPECT_EQ(readFile(board.work.file("quiplets.sav")), newHistory);
  EXPECT_TRUE(board.leftovers(board.work.path(), "quiplets.sav").empty());
  // The reports of the run before stay: an old one, and none where there was none.
  EXPECT_EQ(readFile(board.work.file("REPORT.TXT")), kOldReport);
  EXPECT_FALSE(pathExists(board.work.file("REPORTG.TXT")));
}

TEST(BreakFault, DuringTheScanLeavesTheOldReportOrNoneAndTheHistoryUntouched) {
  for (bool oldReport : {false, true}) {
    Board board;
    board.oldHistory("quiplets.sav");
    if (oldReport) writeFile(board.work.file("REPORT.TXT"), kOldReport);
    // The first file of the list is scanned; the break comes as the second is opened.
    InterruptedRun broken = board.runWithBreakAt(kListWithHistory, {BreakPoint::Kind::OpeningFile, "GENERAL.MSG"});
    ASSERT_TRUE(broken.interrupted);
    EXPECT_EQ(broken.run.status, 0);
    EXPECT_EQ(broken.run.err, kBreakMessage);
    EXPECT_EQ(readFile(board.work.file("REPORT.TXT")), oldReport ? kOldReport : "");
    EXPECT_EQ(pathExists(board.work.file("REPORT.TXT")), oldReport);
    EXPECT_EQ(readFile(board.work.file("quiplets.sav")), kOldHistory);
    EXPECT_TRUE(board.leftovers(board.work.path(), "quiplets.sav").empty());
    EXPECT_TRUE(board.leftovers(board.work.path(), "REPORT.TXT").empty());
  }
}

namespace {
// A ZIP backend that lists the packet's members and then, unpacking, takes
// for ever (as a packet of hundreds of megabytes would), having noted its
// process number in `marks`.
std::string slowUnzip(const std::string& marks) {
  // Its shell says nothing when a hangup ends its sleep before it ends the
  // shell: the test reads what the program writes, not a stand-in's words.
  return "#!/bin/sh\n"
         "exec 2>/dev/null\n"
         "case $1 in -Z1) printf 'MESSAGES.DAT\\nCONTROL.DAT\\n'; exit 0 ;; esac\n"
         "printf 'partial' > MESSAGES.DAT\n"
         "echo $$ > '" +
         marks +
         "/backend.pid.new'\n"
         "mv '" +
         marks + "/backend.pid.new' '" + marks +
         "/backend.pid'\n"
         "while :; do sleep 0.05; done\n";
}

std::vector<std::string> unpackFolders(const std::string& directory) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    std::string name = entry.path().filename().string();
    if (name.rfind(".quiplets-unpack.", 0) == 0) found.push_back(name);
  }
  return found;
}
}  // namespace

TEST(BreakFault, SigtermOrAHangupDuringExtractionEndsTheArchiverAndRemovesItsFolder) {
  struct Case {
    const char* what;
    int signal;
    bool toGroup;  // a hangup reaches the terminal's whole foreground group
  };
  for (const Case& c : {Case{"SIGTERM to the program", SIGTERM, false}, Case{"SIGHUP to the group", SIGHUP, true},
                        Case{"SIGHUP to the program", SIGHUP, false}}) {
    Board board;
    ScratchDir backends;
    writeFile(backends.file("unzip"), slowUnzip(backends.path()));
    std::filesystem::permissions(backends.file("unzip"), std::filesystem::perms::owner_all);
    writeFile(board.work.file("PACKET.QWK"), readFile(sourceDirectory() + "/tests/data/packets/TESTBBS.QWK"));
    std::filesystem::remove(board.work.file("messages.dat"));
    std::filesystem::remove(board.work.file("control.dat"));

    StartedRun run({board.programPath(), "PACKET.QWK", "REPORT.TXT"}, board.work.path(),
                   {"PATH=" + backends.path() + ":" + buildDirectory() + ":/usr/bin:/bin"}, c.toGroup);
    ASSERT_TRUE(run.waitForFile(backends.file("backend.pid"))) << c.what;
    pid_t backend = static_cast<pid_t>(std::stol(readFile(backends.file("backend.pid"))));
    EXPECT_EQ(unpackFolders(board.work.path()).size(), 1u) << c.what;
    run.signal(c.signal, c.toGroup);
    ProgramRun done = run.finish();
    EXPECT_EQ(done.status, 0) << c.what;
    // A hangup to the whole group also ends the commands the archiver's shell
    // runs, and the shell may say so ("Hangup") on the same stream, as it would
    // on the terminal that hung up: the program's own words follow it.
    std::string err = done.err;
    if (c.toGroup && err.rfind("Hangup\n", 0) == 0) err.erase(0, 7);
    EXPECT_EQ(err, kBreakMessage) << c.what;
    EXPECT_TRUE(unpackFolders(board.work.path()).empty()) << c.what;
    // The backend is gone, and nothing of its work reached the directory.
    EXPECT_NE(::kill(backend, 0), 0) << c.what;
    EXPECT_FALSE(pathExists(board.work.file("messages.dat"))) << c.what;
  }
}

// ---- A full disk

TEST(FullDiskFault, TheReportFileEndsTheRunWithTheWriteMessageKeepsTheOldOneAndAFullHistory) {
  Board reference;
  reference.oldHistory("quiplets.sav");
  ASSERT_EQ(reference.run(kListWithHistory).status, 0);
  Board board;
  board.oldHistory("quiplets.sav");
  SmallDisk disk(board.work.file("disk"), 64);
  if (!disk.mounted()) GTEST_SKIP() << "no permission to mount a small file system here";
  writeFile(board.work.file("disk/REPORT.TXT"), kOldReport);
  disk.fill();
  ProgramRun run = board.run({"@CONFS.LST", "disk/REPORT.TXT", "/h", "/fquiplets.sav", "/o"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, unableToWrite("disk/REPORT.TXT"));
  EXPECT_EQ(readFile(board.work.file("disk/REPORT.TXT")), kOldReport);
  // The history was written before the report failed, and is whole.
  EXPECT_EQ(readFile(board.work.file("quiplets.sav")), readFile(reference.work.file("quiplets.sav")));
}

TEST(FullDiskFault, TheAnsiTwinEndsTheRunWithTheWriteMessageAndBothOldFilesStay) {
  Board board;
  SmallDisk disk(board.work.file("disk"), 64);
  if (!disk.mounted()) GTEST_SKIP() << "no permission to mount a small file system here";
  // The twin is a link into the full disk; the report has room.
  writeFile(board.work.file("disk/twin.txt"), "yesterday's twin\r\n");
  std::filesystem::create_symlink("disk/twin.txt", board.work.file("REPORTG.TXT"));
  writeFile(board.work.file("REPORT.TXT"), kOldReport);
  disk.fill();
  ProgramRun run = board.run({"messages.dat", "REPORT.TXT", "/o", "/g"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, unableToWrite("REPORTG.TXT"));
  EXPECT_EQ(readFile(board.work.file("REPORT.TXT")), kOldReport);
  EXPECT_EQ(readFile(board.work.file("disk/twin.txt")), "yesterday's twin\r\n");
}

TEST(FullDiskFault, TheHistoryFileEndsTheRunAndKeepsTheOldHistory) {
  Board board;
  SmallDisk disk(board.work.file("disk"), 64);
  if (!disk.mounted()) GTEST_SKIP() << "no permission to mount a small file system here";
  writeFile(board.work.file("disk/quiplets.sav"), kOldHistory);
  setModificationTime(board.work.file("disk/quiplets.sav"), 640000000);
  disk.fill();

  ProgramRun run = board.run({"@CONFS.LST", "REPORT.TXT", "/h", "/fdisk/quiplets.sav"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, unableToWrite("disk/quiplets.sav"));
  EXPECT_EQ(readFile(board.work.file("disk/quiplets.sav")), kOldHistory);
  EXPECT_TRUE(board.leftovers(board.work.file("disk"), "quiplets.sav").empty());
}

TEST(FullDiskFault, AFirstHistoryThatCannotBeWrittenLeavesNoFileBehind) {
  Board board;
  SmallDisk disk(board.work.file("disk"), 64);
  if (!disk.mounted()) GTEST_SKIP() << "no permission to mount a small file system here";
  disk.fill();

  ProgramRun run = board.run({"messages.dat", "REPORT.TXT", "/h", "/fdisk/quiplets.sav"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, unableToWrite("disk/quiplets.sav"));
  EXPECT_FALSE(pathExists(board.work.file("disk/quiplets.sav")));
  EXPECT_TRUE(board.leftovers(board.work.file("disk"), "quiplets.sav").empty());
}

// ---- Files that exist and cannot be opened: a directory in the file's place

struct UnopenableCase {
  const char* name;
  std::string directory;  // made a directory, relative to the work directory
  std::vector<std::string> args;
  std::string message;  // after the bell and the line feed
};

class UnopenableFault : public testing::TestWithParam<UnopenableCase> {};

TEST_P(UnopenableFault, EndsTheRunWithItsMessageAndTheSystemText) {
  const UnopenableCase& c = GetParam();
  Board board;
  std::filesystem::remove(board.work.file(c.directory));
  std::filesystem::create_directory(board.work.file(c.directory));
  ProgramRun run = board.run(c.args);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "\a\n" + c.message);
}

// A directory in an input's place gets the input's message; in an output's, it is no file of the run's.
INSTANTIATE_TEST_SUITE_P(
    DirectoryInPlace, UnopenableFault,
    testing::Values(
        UnopenableCase{
            "ControlFile", "control.dat", {"messages.dat"}, "Could not find \"control.dat\": Is a directory\n"},
        UnopenableCase{"ListFile", "CONFS.LST", {"@CONFS.LST"}, "Unable to open \"CONFS.LST\": Is a directory\n"},
        UnopenableCase{"HistoryFile",
                       "hist.sav",
                       {"messages.dat", "/h", "/fhist.sav"},
                       "Unable to create \"hist.sav\": not a regular file\n"},
        UnopenableCase{"ReportFile",
                       "REPORT.TXT",
                       {"messages.dat", "REPORT.TXT", "/o"},
                       "Unable to create \"REPORT.TXT\": not a regular file\n"},
        UnopenableCase{
            "QwikmailCfg", "qwikmail.cfg", {"messages.dat", "/i"}, "Could not find \"qwikmail.cfg\": Is a directory\n"},
        UnopenableCase{"AnsiTwin",
                       "REPORTG.TXT",
                       {"messages.dat", "REPORT.TXT", "/o", "/g"},
                       "Unable to create \"REPORTG.TXT\": not a regular file\n"},
        UnopenableCase{"MessageFile", "messages.dat", {"messages.dat"}, "\"messages.dat\" is a directory\n"},
        UnopenableCase{"Packet", "PACKET.QWK", {"PACKET.QWK"}, "\"PACKET.QWK\" is a directory\n"}),
    [](const testing::TestParamInfo<UnopenableCase>& test) { return std::string(test.param.name); });

TEST(UnopenableFault, AFifoOrADeviceInAnInputsPlaceIsRefusedAtOnce) {
  // Nobody writes to the FIFO: an open that waited for a writer would hang the run.
  struct Case {
    std::string file;  // made a FIFO (or a link to a device), relative to the work directory
    std::vector<std::string> args;
    std::string message;  // before ": Invalid argument\n"
  };
  for (const Case& c : std::vector<Case>{
           {"control.dat", {"messages.dat"}, "Could not find \"control.dat\""},
           {"CONFS.LST", {"@CONFS.LST"}, "Unable to open \"CONFS.LST\""},
           {"qwikmail.cfg", {"messages.dat", "/i"}, "Could not find \"qwikmail.cfg\""},
           {"messages.dat", {"messages.dat"}, "Could not find \"messages.dat\""},
           {"PACKET.QWK", {"PACKET.QWK"}, "Unable to open \"PACKET.QWK\""},
           {"ZERO.QWK", {"ZERO.QWK"}, "Unable to open \"ZERO.QWK\""},
       }) {
    Board board;
    std::string path = board.work.file(c.file);
    std::filesystem::remove(path);
    if (c.file == "ZERO.QWK") {
      std::filesystem::create_symlink("/dev/zero", path);
    } else {
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    }
    ProgramRun run = board.run(c.args);
    EXPECT_EQ(run.status, 1) << c.file;
    EXPECT_EQ(run.err, "\a\n" + c.message + ": Invalid argument\n") << c.file;
  }
  Board board;
  ASSERT_EQ(::mkfifo(board.program.file("quiplets.cfg").c_str(), 0600), 0);
  ProgramRun run = board.run({"messages.dat"});
  EXPECT_EQ(run.status, 1);
  std::string realProgramDirectory = std::filesystem::canonical(board.program.path()).string() + "/";
  EXPECT_EQ(run.err, "\a\nUnable to open \"" + realProgramDirectory + "quiplets.cfg\": Invalid argument\n");
}

TEST(UnopenableFault, AListEntryThatIsADirectoryIsReportedAndSkipped) {
  Board board;
  std::filesystem::remove(board.work.file("MAIN.MSG"));
  std::filesystem::create_directory(board.work.file("MAIN.MSG"));
  ProgramRun run = board.run({"@CONFS.LST", "REPORT.TXT"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "\a\nCould not find \"MAIN.MSG\": Is a directory\n");
  // The other entry is scanned: its quiplet is listed.
  EXPECT_NE(readFile(board.work.file("REPORT.TXT")).find("Nine lives"), std::string::npos);
}

TEST(UnopenableFault, AConfigurationFileThatIsADirectoryEndsTheRun) {
  Board board;
  std::filesystem::create_directory(board.program.file("quiplets.cfg"));
  ProgramRun run = board.run({"messages.dat"});
  EXPECT_EQ(run.status, 1);
  std::string realProgramDirectory = std::filesystem::canonical(board.program.path()).string() + "/";
  EXPECT_EQ(run.err, "\a\nUnable to open \"" + realProgramDirectory + "quiplets.cfg\": Is a directory\n");
}

// ---- Packets: the message file gone before the scan, an archiver that crashes

TEST(PacketFault, AMessageFileThatVanishesAfterUnpackingEndsTheRunWithTheOpenMessage) {
  Board board;
  writeFile(board.work.file("PACKET.QWK"), readFile(sourceDirectory() + "/tests/data/packets/TESTBBS.QWK"));
  std::filesystem::remove(board.work.file("messages.dat"));
  std::filesystem::remove(board.work.file("control.dat"));
  InterruptedRun run =
      board.runWithBreakAt({"PACKET.QWK", "REPORT.TXT"}, {BreakPoint::Kind::RemovingFile, "messages.dat"});
  ASSERT_TRUE(run.interrupted);
  EXPECT_EQ(run.run.status, 1);
  EXPECT_EQ(run.run.err, "\a\nCould not find \"messages.dat\": No such file or directory\n");
  // The error ends the run, and the clean-up still runs: the unpacked control file goes.
  EXPECT_FALSE(pathExists(board.work.file("control.dat")));
  EXPECT_FALSE(pathExists(board.work.file("REPORT.TXT")));
}

TEST(PacketFault, AnArchiverKilledByASignalEndsTheRunWithStatusOne) {
  Board board;
  std::filesystem::create_directory(board.work.file("tools"));
  std::string archiver = board.work.file("tools/pkunzip");
  writeFile(archiver, "#!/bin/sh\nkill -SEGV $$\n");
  std::filesystem::permissions(archiver, std::filesystem::perms::owner_all);
  writeFile(board.program.file("quiplets.cfg"), dosText({"Archive=" + archiver}));
  writeFile(board.work.file("PACKET.QWK"), "PK\x03\x04 not really a packet");
  std::filesystem::remove(board.work.file("messages.dat"));
  std::filesystem::remove(board.work.file("control.dat"));

  ProgramRun run = board.run({"PACKET.QWK", "REPORT.TXT"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(readFile(board.work.file("REPORT.TXT")), "");
}

TEST(PacketFault, CtrlCWhileTheArchiverRunsEndsTheRunAsABreak) {
  Board board;
  std::filesystem::create_directory(board.work.file("tools"));
  std::string archiver = board.work.file("tools/pkunzip");
  // Ctrl-C on a terminal reaches the program and the archiver it waits for.
  writeFile(archiver, "#!/bin/sh\nkill -INT $PPID\nkill -INT $$\n");
  std::filesystem::permissions(archiver, std::filesystem::perms::owner_all);
  writeFile(board.program.file("quiplets.cfg"), dosText({"Archive=" + archiver}));
  writeFile(board.work.file("PACKET.QWK"), "PK\x03\x04 not really a packet");
  std::filesystem::remove(board.work.file("messages.dat"));
  std::filesystem::remove(board.work.file("control.dat"));

  ProgramRun run = board.run({"PACKET.QWK", "REPORT.TXT"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, kBreakMessage);
  EXPECT_EQ(readFile(board.work.file("REPORT.TXT")), "");
}

// ---- Enormous inputs

TEST(EnormousInput, AListOfOneHundredThousandLinesTakesTheFirst256) {
  Board board;
  std::vector<std::string> lines;
  for (int i = 0; i < 100000; ++i) lines.push_back("CONF" + std::to_string(i) + ".MSG " + std::to_string(i % 256));
  writeFile(board.work.file("CONFS.LST"), dosText(lines));
  ProgramRun run = board.run({"@CONFS.LST", "REPORT.TXT"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(pathExists(board.work.file("REPORT.TXT")));
  // The files named are missing; no line past the 256th is even looked for.
  EXPECT_EQ(run.err.find("CONF256.MSG"), std::string::npos) << run.err;
}

TEST(EnormousInput, AControlFileOfOneHundredThousandConferencesFillsTheTable) {
  Board board;
  std::vector<Conference> conferences;
  for (int i = 0; i < 100000; ++i) conferences.push_back({i, "Conf" + std::to_string(i)});
  writeFile(board.work.file("control.dat"), controlDat("Big Board", conferences));
  // A message in the last conference the table holds.
  writeFile(board.work.file("messages.dat"), MessageFile().add(messageIn(255, "Last row")).bytes());
  ProgramRun run = board.run({"messages.dat", "REPORT.TXT"});
  EXPECT_EQ(run.status, 0) << run.err;
  std::string report = readFile(board.work.file("REPORT.TXT"));
  EXPECT_NE(report.find("Big Board"), std::string::npos);
  EXPECT_NE(report.find("Conf255"), std::string::npos);
  EXPECT_EQ(report.find("Conf256"), std::string::npos);
}

TEST(EnormousInput, AConfigurationLineOf300CharactersIsReadInPieces) {
  Board board;
  std::string name(300, 'N');
  writeFile(board.program.file("quiplets.cfg"), dosText({"BBSName=" + name, "OutputFile=REPORT.TXT"}));
  ProgramRun run = board.run({"messages.dat"});
  EXPECT_EQ(run.status, 0) << run.err;
  std::string report = readFile(board.work.file("REPORT.TXT"));
  // The name keeps its 50 characters; the rest of the line is no setting.
  EXPECT_NE(report.find(std::string(50, 'N') + " "), std::string::npos);
  EXPECT_EQ(report.find(std::string(51, 'N')), std::string::npos);
}

TEST(EnormousInput, AQuipletLineOf10000BytesWithoutALineEndIsCutTo80) {
  Board board;
  Message message = messageIn(0, "");
  message.rawBody = "Hello\xE3" + mark::qmailDeluxe(std::string(10000, 'q'));
  writeFile(board.work.file("messages.dat"), MessageFile().add(message).bytes());
  ProgramRun run = board.run({"messages.dat", "REPORT.TXT"});
  EXPECT_EQ(run.status, 0) << run.err;
  std::string report = readFile(board.work.file("REPORT.TXT"));
  std::size_t at = report.find(std::string(60, 'q'));
  ASSERT_NE(at, std::string::npos) << report;
  std::size_t start = report.rfind('\n', at) + 1;
  std::size_t end = report.find("\r\n", at);
  // The QMail quiplet is the mark's line after its "* ", cut to 80 characters.
  std::string quiplet = "QDeLuxe 1.10 #123 * ";
  quiplet.resize(80, 'q');
  EXPECT_EQ(report.substr(start, end - start), "\t" + quiplet);
}

TEST(EnormousInput, AMessageFileOfActiveFlagsOnlyHasNoMessages) {
  Board board;
  writeFile(board.work.file("messages.dat"), std::string(1 << 20, '\xE1'));
  ProgramRun run = board.run({"messages.dat", "REPORT.TXT"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(readFile(board.work.file("REPORT.TXT")).find("Fault Board"), std::string::npos);
}

TEST(EnormousInput, QuipletsBeyondAnAddressSpaceLimitEndTheRunWithTheMemoryMessage) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than any limit here leaves";
#endif
  // 100,000 distinct quiplets of 78 bytes want some 8 MB more than a limit of
  // 30 MB leaves the program: the guard (or a failed allocation) must end the
  // run with the program's own message, not an abort by an uncaught exception.
  Board board;
  MessageFile messages;
  for (int i = 0; i < 100000; ++i) {
    std::string number = std::to_string(i);
    messages.add(messageIn(0, std::string(7 - number.size(), '0') + number + " " + std::string(70, 'x')));
  }
  writeFile(board.work.file("messages.dat"), messages.bytes());
  ProgramRun run =
      runCommand({"/bin/sh", "-c", "ulimit -v 30000 && exec \"$0\" messages.dat REPORT.TXT", board.programPath()},
                 board.work.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "\a\n\n\n\n\t      *** Insufficient Memory, Quiplets v1.05 Aborted ***");
}

// ---- The quiplet listing's page end when nobody watches a screen

namespace {
// A board whose packet holds 30 quiplets, more than a screen page.
void manyQuiplets(const Board& board) {
  MessageFile messages;
  for (int i = 1; i <= 30; ++i)
    messages.add(messageIn(0, "Quip " + std::string(i < 10 ? "0" : "") + std::to_string(i)));
  writeFile(board.work.file("messages.dat"), messages.bytes());
}
}  // namespace

// With standard output captured, standard input stays open and empty: a run
// that read a key would be broken off there. It never reads one.
TEST(PlainStream, TheListingsPageEndNeitherPromptsNorWaits) {
  Board board;
  manyQuiplets(board);
  board.oldHistory("quiplets.sav");
  InterruptedRun run =
      board.runWithBreakAt({"messages.dat", "/h", "/fquiplets.sav"}, {BreakPoint::Kind::ReadingKey, ""});
  EXPECT_FALSE(run.interrupted);
  EXPECT_EQ(run.run.status, 0) << run.run.err;
  EXPECT_EQ(run.run.err, "");
  const std::string& out = run.run.out;
  EXPECT_EQ(out.find("-more-"), std::string::npos) << out;
  EXPECT_EQ(out.find("Press any key"), std::string::npos) << out;
  // The page after the pause follows on a line of its own, and the reports ran to their end.
  EXPECT_NE(out.find("Quip 24\n        QDeLuxe 1.10 #123 * Quip 25\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Messages Analyzed"), std::string::npos) << out;
  EXPECT_NE(readFile(board.work.file("quiplets.sav")), kOldHistory);
}
