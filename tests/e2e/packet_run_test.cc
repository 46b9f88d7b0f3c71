// Packets from start to end: unpacked by the archiver commands of the build,
// scanned, and cleaned up so that only what the user had (and the report) remains.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "console/console.h"
#include "e2e/fault_run.h"
#include "model/program_title.h"
#include "packet/extraction.h"
#include "platform/run_end.h"
#include "support/fixtures.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

// Real packets of other QWK software, and their members as unpacked elsewhere.
std::string packets() { return sourceDirectory() + "/tests/data/packets"; }

// Directory iteration has no set order, so the names are sorted to be compared with a literal
// list. The sort is by byte value, which puts capitals before small letters: "PACKET.QWK" comes
// before "control.dat", and an expected list must be written in that order.
std::vector<std::string> listing(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The listing without the report files, which other tests look at.
std::vector<std::string> listingBesidesReports(const std::string& directory) {
  std::vector<std::string> names = listing(directory);
  // Only these two exact names are dropped, so a report under another name or spelling still
  // counts as a leftover.
  std::erase_if(names, [](const std::string& name) { return name == "REPORT.TXT" || name == "REPORTG.TXT"; });
  return names;
}

// An ARC packet of MESSAGES.DAT and CONTROL.DAT, made with arc from the files of a real packet.
std::string arcPacketOf(const ScratchDir& dir, const std::string& unpacked) {
  // The packet is made in a subdirectory of the caller's scratch directory. Callers that check a
  // listing pass a separate ScratchDir, so that "src" does not show up in it.
  fs::create_directories(dir.file("src"));
  fs::copy_file(unpacked + "/MESSAGES.DAT", dir.file("src/MESSAGES.DAT"));
  fs::copy_file(unpacked + "/CONTROL.DAT", dir.file("src/CONTROL.DAT"));
  // Run inside "src", so that the archive is given bare member names without a path.
  ProgramRun run = runCommand({"/bin/sh", "-c", "arc a P.ARC MESSAGES.DAT CONTROL.DAT >/dev/null"}, dir.file("src"));
  // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
  // returns void.
  EXPECT_EQ(run.status, 0) << run.err;
  return readFile(dir.file("src/P.ARC"));
}

}  // namespace

// In-process: the phases of this module with the real archiver commands.
class UnpackWithArchiverCommands : public testing::Test {
 protected:
  // The current directory, PATH and the console belong to the whole process, so each old value is
  // kept for TearDown to put back. The tests name their packet without a directory, which makes
  // the scratch directory the place where they unpack.
  void SetUp() override {
    previousDirectory_ = fs::current_path();
    fs::current_path(dir_.path());
    const char* path = getenv("PATH");
    // Copied before setenv below, which may invalidate the pointer that getenv returned. The null
    // check matters because a std::string cannot be built from a null pointer.
    previousPath_ = path ? path : "";
    // The build directory goes first so that its pkunzip and pkunpak win over installed ones. The
    // old PATH stays behind it for the tools they call in turn.
    setenv("PATH", (buildDirectory() + ":" + previousPath_).c_str(), 1);
    previousConsole_ = installConsole(makeTestConsole());
  }
  void TearDown() override {
    // Runs before the fixture's members are destroyed, so the process has already left the scratch
    // directory when dir_ goes.
    installConsole(std::move(previousConsole_));
    setenv("PATH", previousPath_.c_str(), 1);
    fs::current_path(previousDirectory_);
  }
  // Fills in by hand the fields these tests need, with no command line parsed. The extension keeps
  // its dot: "VISION3.REP" gives ".REP". The packet name must contain a dot, as substr throws when
  // rfind finds none.
  static Input packetInput(const std::string& packet, const std::string& messageFile) {
    Input input;
    input.name = packet;
    input.extension = packet.substr(packet.rfind('.'));
    input.messageFiles[0] = messageFile;
    input.controlPath = "control.dat";
    return input;
  }
  const Options options;
  ScratchDir dir_;

 private:
  // What SetUp replaced, held until TearDown.
  fs::path previousDirectory_;
  std::string previousPath_;
  std::unique_ptr<Console> previousConsole_;
};

// The same Input goes through both phases: extractPacket records the archiver in it, and
// removeExtractedFiles is then given that object to clean up by. Both cases share dir_, so the
// second also relies on the first having left only the packet, which is overwritten.
TEST_F(UnpackWithArchiverCommands, ZipAndArcPacketsUnpackAndAreCleanedUp) {
  std::string unpacked = packets() + "/unpacked/VISION3_QWK";
  ScratchDir src;
  struct Case {
    const char* what;
    std::string bytes;
    const char* archiver;
  };
  // The members are MESSAGES.DAT and CONTROL.DAT in the ARC packet, yet the files are expected
  // under small-letter names whichever archiver ran.
  for (const Case& c : std::vector<Case>{{"zip", readFile(packets() + "/VISION3.QWK"), "pkunzip"},
                                         {"arc", arcPacketOf(src, unpacked), "pkunpak"}}) {
    // Both packets get the same name, so only their bytes can lead to pkunzip for one and pkunpak
    // for the other.
    writeFile(dir_.file("PACKET.QWK"), c.bytes);
    Input input = packetInput("PACKET.QWK", "messages.dat");
    // Only one capture of stderr can be active at a time, so each round must collect its own
    // before the next one starts.
    testing::internal::CaptureStderr();
    extractPacket(options, input);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.what;
    EXPECT_EQ(input.archiverName, c.archiver);
    EXPECT_EQ(listing(dir_.path()), (std::vector<std::string>{"PACKET.QWK", "control.dat", "messages.dat"})) << c.what;
    EXPECT_EQ(readFile(dir_.file("messages.dat")), readFile(unpacked + "/MESSAGES.DAT")) << c.what;
    EXPECT_EQ(readFile(dir_.file("control.dat")), readFile(unpacked + "/CONTROL.DAT")) << c.what;
    removeExtractedFiles(options, input);
    EXPECT_EQ(listing(dir_.path()), std::vector<std::string>{"PACKET.QWK"}) << c.what;
  }
}

// The reply packet brings no control file, so the one on disk is not the run's own. It has to
// survive both the unpacking and the clean-up, while VISION3.msg, which did come from the packet,
// is removed.
TEST_F(UnpackWithArchiverCommands, AReplyPacketLeavesAnExistingControlFile) {
  writeFile(dir_.file("VISION3.REP"), readFile(packets() + "/VISION3.REP"));
  writeFile(dir_.file("control.dat"), "the board's own");
  Input input = packetInput("VISION3.REP", "VISION3.msg");
  testing::internal::CaptureStderr();
  extractPacket(options, input);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "pkunzip: warning: \"VISION3.REP\" holds no control.dat\n");
  EXPECT_EQ(listing(dir_.path()), (std::vector<std::string>{"VISION3.REP", "VISION3.msg", "control.dat"}));
  removeExtractedFiles(options, input);
  EXPECT_EQ(listing(dir_.path()), (std::vector<std::string>{"VISION3.REP", "control.dat"}));
  EXPECT_EQ(readFile(dir_.file("control.dat")), "the board's own");
}

TEST_F(UnpackWithArchiverCommands, ADamagedPacketEndsTheRunWithTheArchiversMessageOnly) {
  std::string zip = readFile(packets() + "/DEMO1.QWK");
  // The first half keeps the leading ZIP signature, so pkunzip is still chosen, but the archive's
  // central directory stands at the end and is lost with the second half.
  writeFile(dir_.file("PACKET.QWK"), zip.substr(0, zip.size() / 2));
  Input input = packetInput("PACKET.QWK", "messages.dat");
  testing::internal::CaptureStderr();
  // Stays -1 if extractPacket returns normally, so a missing RunEnd fails the status check below.
  int status = -1;
  // In-process the end of a run arrives as an exception. It is caught here so that the captured
  // stderr can be collected before anything is checked.
  try {
    extractPacket(options, input);
  } catch (const RunEnd& end) {
    status = end.status;
  }
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_EQ(err, "pkunzip: \"PACKET.QWK\" is damaged or not a ZIP archive\n");
  EXPECT_EQ(listing(dir_.path()), std::vector<std::string>{"PACKET.QWK"});
}

// The built program, as a user runs it on a packet.

TEST(PacketRun, ADamagedPacketAfterTheQuestionLeavesYesterdaysReportAsItWas) {
  // Either switch settles the question about the existing report in advance. The old report must
  // still be intact after the failure, so it may not be emptied before the packet has been
  // unpacked.
  for (const char* replace : {"/o", "--yes"}) {
    ScratchDir dir;
    std::string zip = readFile(packets() + "/DEMO1.QWK");
    writeFile(dir.file("PACKET.QWK"), zip.substr(0, zip.size() / 2));
    writeFile(dir.file("REPORT.TXT"), "yesterday's good report\r\n");
    ProgramRun run = runQuipletsIn(dir.path(), {"PACKET.QWK", "REPORT.TXT", replace});
    EXPECT_EQ(run.status, 1) << replace;
    EXPECT_NE(run.err.find("is damaged or not a ZIP archive"), std::string::npos) << run.err;
    EXPECT_EQ(readFile(dir.file("REPORT.TXT")), "yesterday's good report\r\n") << replace;
    EXPECT_EQ(listing(dir.path()), (std::vector<std::string>{"PACKET.QWK", "REPORT.TXT"})) << replace;
  }
}

TEST(PacketRun, APacketWithoutAMessageFileLeavesNothingUnpackedBehind) {
  // An ARC packet of its control file alone.
  ScratchDir src;
  fs::create_directories(src.file("src"));
  fs::copy_file(packets() + "/unpacked/VISION3_QWK/CONTROL.DAT", src.file("src/CONTROL.DAT"));
  ASSERT_EQ(runCommand({"/bin/sh", "-c", "arc a P.ARC CONTROL.DAT >/dev/null"}, src.file("src")).status, 0);
  // Kept as bytes, since the same archive serves as a QWK and as a reply packet; only the name it
  // is written under differs.
  std::string packet = readFile(src.file("src/P.ARC"));
  struct Case {
    const char* what;
    const char* name;
    std::vector<std::string> switches;
    std::vector<std::string> before;  // besides the packet
    // The full listing after the run, in the byte order that listing() gives.
    std::vector<std::string> after;
    const char* messageFile;
  };
  // The missing file's name follows from the packet's: PACKET.QWK should hold messages.dat,
  // PACKET.REP should hold PACKET.msg. In the /i case control.dat comes out of the packet and
  // stays; in the reply case it is the one written before the run.
  for (const Case& c : std::vector<Case>{
           {"a packet", "PACKET.QWK", {}, {}, {"PACKET.QWK"}, "messages.dat"},
           // The clean-up's own rules stay: the control file kept with /i, a reply packet's left alone.
           {"with /i",
            "PACKET.QWK",
            {"/i"},
            {"qwikmail.cfg"},
            {"PACKET.QWK", "control.dat", "qwikmail.cfg"},
            "messages.dat"},
           {"a reply packet", "PACKET.REP", {}, {"control.dat"}, {"PACKET.REP", "control.dat"}, "PACKET.msg"},
       }) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    writeFile(dir.file(c.name), packet);
    for (const std::string& name : c.before) writeFile(dir.file(name), "the board's own\r\n");
    std::vector<std::string> args = {c.name, "REPORT.TXT"};
    args.insert(args.end(), c.switches.begin(), c.switches.end());
    ProgramRun run = runQuipletsIn(dir.path(), args);
    EXPECT_EQ(run.status, 1);
    // Searched for instead of compared whole, so the case does not depend on what else reaches
    // stderr.
    EXPECT_NE(run.err.find(std::string("\a\nCould not find \"") + c.messageFile + "\": No such file or directory\n"),
              std::string::npos)
        << run.err;
    // The plain listing, reports included: a REPORT.TXT created before the message file was found
    // missing would fail here.
    EXPECT_EQ(listing(dir.path()), c.after);
  }
}

TEST(PacketRun, ABreakDuringTheScanRemovesWhatWasUnpacked) {
  ScratchDir dir;
  writeFile(dir.file("PACKET.QWK"), readFile(packets() + "/TESTBBS.QWK"));
  // The break comes when the program opens messages.dat, which exists only once the packet is
  // unpacked, so there is something to clean up.
  InterruptedRun broken = runWithBreak({quipletsBinary(), "PACKET.QWK", "REPORT.TXT"}, dir.path(),
                                       {BreakPoint::Kind::OpeningFile, "messages.dat"});
  // If the break point was never reached, the checks below would say nothing about a break.
  ASSERT_TRUE(broken.interrupted);
  EXPECT_EQ(broken.run.status, 0);
  // A break counts as an ordinary end: status 0, with the banner line as the only output on
  // stderr.
  EXPECT_EQ(broken.run.err, std::string("\a\n\tUser Break in ") + titleBanner + "\n");
  // REPORT.TXT is not filtered out here, so a report left half written would fail the test too.
  EXPECT_EQ(listing(dir.path()), std::vector<std::string>{"PACKET.QWK"});
}

TEST(PacketRun, APacketInADirectoryThatCannotBeWrittenIsUnpackedIntoAPrivateOne) {
  ScratchDir outside;
  ReadOnlyDirectory incoming(outside.file("incoming"));
  if (!incoming.usable()) GTEST_SKIP() << "no directory can be made unwritable for this user here";
  writeFile(outside.file("incoming/MAIL.QWK"), readFile(packets() + "/TESTBBS.QWK"));
  // Sealed only after the packet has been written into it.
  incoming.seal();
  // The archiver of the build, behind a command that notes where it works and
  // that directory's mode.
  fs::create_directories(outside.file("tools"));
  fs::create_directories(outside.file("tmp"));
  std::string tool = outside.file("tools/pkunzip");
  // The note goes to an absolute path outside the working directory, so it outlives that
  // directory's removal. exec then hands the unchanged arguments to the real pkunzip, whose exit
  // status becomes the script's.
  writeFile(tool, "#!/bin/sh\nstat -c '%a %n' \"$PWD\" > '" + outside.file("where") + "'\nexec '" + buildDirectory() +
                      "/pkunzip' \"$@\"\n");
  fs::permissions(tool, fs::perms::owner_all);
  std::string program = installProgramCopy(outside.file("tools"));
  // The configuration file lies beside the program copy and names the noting script as the
  // archiver.
  writeFile(outside.file("tools/quiplets.cfg"), dosText({"Archive=" + tool}));

  // The report needs an absolute path because the current directory cannot be written. TMPDIR
  // points the private directory at a place the test can inspect and expect to be empty
  // afterwards.
  ProgramRun run = runCommand({program, "MAIL.QWK", outside.file("REPORT.TXT")}, outside.file("incoming"), "",
                              {"TMPDIR=" + outside.file("tmp")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(readFile(outside.file("REPORT.TXT")).find("Another Fine ViSiON/3 BBS"), std::string::npos);
  std::string where = readFile(outside.file("where"));
  // A match at position 0 checks the beginning only, as the rest of the directory's name is not
  // known beforehand. Mode 700 means that the owner alone can enter it.
  EXPECT_EQ(where.rfind("700 " + outside.file("tmp/quiplets-"), 0), 0u) << where;
  // Nothing is left of it, and the packet's directory is as it was.
  EXPECT_TRUE(fs::is_empty(outside.file("tmp")));
  // Neither unpacked files nor a report may have appeared beside the packet.
  EXPECT_EQ(listing(outside.file("incoming")), std::vector<std::string>{"MAIL.QWK"});
}

TEST(PacketRun, ZipPacketWithDosNamesIsUnpackedAndRemovedAfterTheRun) {
  ScratchDir dir;
  writeFile(dir.file("PACKET.QWK"), readFile(packets() + "/TESTBBS.QWK"));
  ProgramRun run = runQuipletsIn(dir.path(), {"PACKET.QWK", "REPORT.TXT", "/o"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(listingBesidesReports(dir.path()), std::vector<std::string>{"PACKET.QWK"});
}

TEST(PacketRun, ArcPacketIsUnpackedAndRemovedAfterTheRun) {
  ScratchDir dir;
  ScratchDir src;
  writeFile(dir.file("PACKET.QWK"), arcPacketOf(src, packets() + "/unpacked/VISION3_QWK"));
  ProgramRun run = runQuipletsIn(dir.path(), {"PACKET.QWK", "REPORT.TXT", "/o"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(listingBesidesReports(dir.path()), std::vector<std::string>{"PACKET.QWK"});
}

// The extension is in small letters as well, so this covers recognising ".qwk" as a packet, and
// the clean-up must leave the name as the user wrote it.
TEST(PacketRun, ThePacketNamedInSmallLettersIsHandledAlike) {
  ScratchDir dir;
  writeFile(dir.file("mail.qwk"), readFile(packets() + "/MULTICNF.QWK"));
  ProgramRun run = runQuipletsIn(dir.path(), {"mail.qwk", "REPORT.TXT", "/o"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(listingBesidesReports(dir.path()), std::vector<std::string>{"mail.qwk"});
}

TEST(PacketRun, APacketWithNeitherSignatureIsAnUnknownArchiver) {
  ScratchDir dir;
  // The bytes start with neither the ZIP nor the ARC signature, so the .QWK extension alone must
  // not be enough to pick an archiver.
  writeFile(dir.file("PACKET.QWK"), "LHA? not a packet we know");
  ProgramRun run = runQuipletsIn(dir.path(), {"PACKET.QWK", "REPORT.TXT", "/o"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "\a\n\t ***Unknown archiver  ***");
  EXPECT_EQ(listingBesidesReports(dir.path()), std::vector<std::string>{"PACKET.QWK"});
}

TEST(PacketRun, AnArchiverThatFailsEndsTheRunWithNoMessageOfOurs) {
  ScratchDir dir;
  std::string zip = readFile(packets() + "/DEMO1.QWK");
  writeFile(dir.file("PACKET.QWK"), zip.substr(0, zip.size() / 2));
  ProgramRun run = runQuipletsIn(dir.path(), {"PACKET.QWK", "REPORT.TXT", "/o"});
  EXPECT_EQ(run.status, 1);
  // Compared whole: the archiver has already explained the failure, and the program adds only the
  // exit status.
  EXPECT_EQ(run.err, "pkunzip: \"PACKET.QWK\" is damaged or not a ZIP archive\n");
}

TEST(PacketRun, AnExistingMessageFileAndTheAnswerNoUnpacksNothing) {
  ScratchDir dir;
  writeFile(dir.file("PACKET.QWK"), readFile(packets() + "/TESTBBS.QWK"));
  writeFile(dir.file("messages.dat"), "mine");
  ProgramRun run = runQuipletsIn(dir.path(), {"PACKET.QWK", "REPORT.TXT", "/o"}, "n");
  EXPECT_EQ(run.status, 1);
  // After "n" the text stops at the question mark. After "y", as in the next test, a line feed
  // follows it.
  EXPECT_EQ(run.err, "\a\nWARNING! \"messages.dat\" exists.  Overwrite?");
  EXPECT_EQ(listingBesidesReports(dir.path()), (std::vector<std::string>{"PACKET.QWK", "messages.dat"}));
  EXPECT_EQ(readFile(dir.file("messages.dat")), "mine");
}

TEST(PacketRun, AnExistingMessageFileAndTheAnswerYesIsReplacedAndRemoved) {
  ScratchDir dir;
  writeFile(dir.file("PACKET.QWK"), readFile(packets() + "/TESTBBS.QWK"));
  writeFile(dir.file("messages.dat"), "mine");
  ProgramRun run = runQuipletsIn(dir.path(), {"PACKET.QWK", "REPORT.TXT", "/o"}, "y");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "\a\nWARNING! \"messages.dat\" exists.  Overwrite?\n");
  EXPECT_EQ(listingBesidesReports(dir.path()), std::vector<std::string>{"PACKET.QWK"});
}

TEST(PacketRun, AnExistingMessageFileInCapitalsIsReplacedAndRemoved) {
  ScratchDir dir;
  writeFile(dir.file("PACKET.QWK"), readFile(packets() + "/TESTBBS.QWK"));
  // On a file system that tells case apart this is a different file from messages.dat. The
  // question still uses the small-letter name, and the capital one must be gone afterwards instead
  // of lying beside the unpacked file.
  writeFile(dir.file("MESSAGES.DAT"), "mine");
  ProgramRun run = runQuipletsIn(dir.path(), {"PACKET.QWK", "REPORT.TXT", "/o"}, "y");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "\a\nWARNING! \"messages.dat\" exists.  Overwrite?\n");
  EXPECT_EQ(listingBesidesReports(dir.path()), std::vector<std::string>{"PACKET.QWK"});
}

TEST(PacketRun, TheDemoPacketRunsToTheEnd) {
  ScratchDir dir;
  fs::copy_file(sourceDirectory() + "/samples/DEMO.QWK", dir.file("DEMO.QWK"));
  // With /g the run also writes the ANSI twin REPORTG.TXT, which the listing below leaves out
  // along with the report.
  ProgramRun run = runQuipletsIn(dir.path(), {"DEMO.QWK", "REPORT.TXT", "/o", "/g"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(listingBesidesReports(dir.path()), std::vector<std::string>{"DEMO.QWK"});
}

// ---- Where the archiver is found

namespace {
// An installed layout: PREFIX/bin/quiplets and the archiver commands in
// PREFIX/libexec/quiplets.
std::string installWithLibexec(const ScratchDir& prefix) {
  fs::create_directories(prefix.file("bin"));
  fs::create_directories(prefix.file("libexec/quiplets"));
  // copy_file follows links, so each command becomes a regular file here even where the build tree
  // holds a link to quiplets-unpack.
  for (const char* name : {"pkunzip", "pkunpak", "pkunpakj", "pkxarc", "pkxarcjr", "arce", "pak", "quiplets-unpack"}) {
    fs::copy_file(buildDirectory() + "/" + name, prefix.file(std::string("libexec/quiplets/") + name));
  }
  return installProgramCopy(prefix.file("bin"));
}

// Makes a command that unpacks nothing but reports success, and whose marker file proves that it
// ran. The marker path stands in single quotes in the script, so it must not contain one itself.
void plant(const std::string& path, const std::string& marker) {
  writeFile(path, "#!/bin/sh\ntouch '" + marker + "'\nexit 0\n");
  // The execute permission is needed: without it a search would pass the file over, and the test
  // would succeed for the wrong reason.
  fs::permissions(path, fs::perms::owner_all);
}
}  // namespace

TEST(ArchiverSearch, TheProgramsOwnLibexecDirectoryComesBeforePath) {
  ScratchDir prefix;
  ScratchDir elsewhere;
  ScratchDir dir;
  std::string program = installWithLibexec(prefix);
  // A pkunzip on PATH that would unpack nothing.
  plant(elsewhere.file("pkunzip"), elsewhere.file("RAN"));
  writeFile(dir.file("PACKET.QWK"), readFile(packets() + "/TESTBBS.QWK"));
  // The planted directory is first on PATH, so a search that began with PATH would take its
  // pkunzip and find no message file afterwards.
  ProgramRun run = runCommand({program, "PACKET.QWK", "REPORT.TXT"}, dir.path(), "",
                              {"PATH=" + elsewhere.path() + ":/usr/bin:/bin"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(pathExists(elsewhere.file("RAN")));
  EXPECT_NE(readFile(dir.file("REPORT.TXT")).find("Quiplets"), std::string::npos);
  EXPECT_EQ(listingBesidesReports(dir.path()), std::vector<std::string>{"PACKET.QWK"});
}

TEST(ArchiverSearch, APlantedArchiverOrBackendInThePacketsDirectoryNeverRuns) {
  // A trailing colon, an empty entry or "." on PATH used to mean the current
  // directory: there, a pkunzip (or an unzip for the real pkunzip) dropped
  // among the packets would have run.
  for (const std::string& path : {buildDirectory() + ":/usr/bin:/bin:", ":" + buildDirectory() + ":/usr/bin:/bin",
                                  ".:" + buildDirectory() + ":/usr/bin:/bin"}) {
    ScratchDir dir;
    writeFile(dir.file("PACKET.QWK"), readFile(packets() + "/TESTBBS.QWK"));
    plant(dir.file("pkunzip"), dir.file("RAN-pkunzip"));
    plant(dir.file("unzip"), dir.file("RAN-unzip"));
    ProgramRun run = runCommand({quipletsBinary(), "PACKET.QWK", "REPORT.TXT"}, dir.path(), "", {"PATH=" + path});
    EXPECT_EQ(run.status, 0) << path << "\n" << run.err;
    // The RAN- markers would be created in this same directory, so the exact listing also proves
    // that neither planted command ran.
    EXPECT_EQ(listingBesidesReports(dir.path()), (std::vector<std::string>{"PACKET.QWK", "pkunzip", "unzip"})) << path;
  }
  // With no archiver on PATH at all, the planted one is still not taken.
  ScratchDir dir;
  writeFile(dir.file("PACKET.QWK"), readFile(packets() + "/TESTBBS.QWK"));
  plant(dir.file("pkunzip"), dir.file("RAN-pkunzip"));
  // This PATH consists of two empty entries and so names no directory at all.
  ProgramRun run = runCommand({quipletsBinary(), "PACKET.QWK", "REPORT.TXT"}, dir.path(), "", {"PATH=:"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "\a\n\tPKUNZIP: No such file or directory\n");
  EXPECT_FALSE(pathExists(dir.file("RAN-pkunzip")));
}

// ---- The user's own control.dat

TEST(PacketRun, AnExistingControlFileIsAskedAboutAndKeptOnNo) {
  // Both spellings must lead to the same question, which uses the small-letter name either way.
  for (const char* name : {"control.dat", "CONTROL.DAT"}) {
    ScratchDir dir;
    writeFile(dir.file("PACKET.QWK"), readFile(packets() + "/TESTBBS.QWK"));
    writeFile(dir.file(name), "the board's own");
    ProgramRun run = runQuipletsIn(dir.path(), {"PACKET.QWK", "REPORT.TXT", "/o"}, "n");
    EXPECT_EQ(run.status, 1) << name;
    EXPECT_EQ(run.err, "\a\nWARNING! \"control.dat\" exists.  Overwrite?") << name;
    std::vector<std::string> kept = {name, "PACKET.QWK"};
    // The place of the name depends on its case: CONTROL.DAT sorts before PACKET.QWK, control.dat
    // after it.
    std::sort(kept.begin(), kept.end());
    // No messages.dat may be listed either: the refusal comes before anything is unpacked.
    EXPECT_EQ(listingBesidesReports(dir.path()), kept) << name;
    EXPECT_EQ(readFile(dir.file(name)), "the board's own") << name;
  }
}

TEST(PacketRun, BothFilesAskedAboutInTurnAndReplacedAfterYes) {
  ScratchDir dir;
  writeFile(dir.file("PACKET.QWK"), readFile(packets() + "/TESTBBS.QWK"));
  writeFile(dir.file("messages.dat"), "mine");
  writeFile(dir.file("control.dat"), "mine too");
  // One letter answers each question, the message file's first and then the control file's.
  ProgramRun run = runQuipletsIn(dir.path(), {"PACKET.QWK", "REPORT.TXT", "/o"}, "yy");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err,
            "\a\nWARNING! \"messages.dat\" exists.  Overwrite?\n\a\nWARNING! \"control.dat\" exists.  Overwrite?\n");
  // Agreed to: both were replaced by the packet's and cleaned up after the scan.
  EXPECT_EQ(listingBesidesReports(dir.path()), std::vector<std::string>{"PACKET.QWK"});
}
