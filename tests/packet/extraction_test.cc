/*
 * Exercises the unpacking of a packet from the choice of an archiver to the removal of the
 * unpacked files. The first tests call the choosing functions directly; the others use a fixture
 * whose archivers are shell scripts in a scratch directory. Such a test lays out files, adjusts a
 * PacketSettings, calls extract and compares the exit status, the standard error text and the
 * arguments a script logged. A status of -1 means that extractPacket returned and the run would go
 * on. The fixture changes the process's working directory, PATH and console, so TearDown has to
 * put them back.
 */
#include "packet/extraction.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/driver.h"
#include "console/console.h"
#include "model/program_title.h"
#include "platform/break_signal.h"
#include "platform/run_end.h"
#include "support/fixtures.h"
#include "support/run_capture.h"

namespace {

// A packet's options and its input, as setup leaves them.
struct PacketSettings {
  Options options;
  Input input;
};

namespace fs = std::filesystem;

// A scratch working directory with a bin/ of fake archivers in front of PATH;
// the fakes write their arguments, one a line, to argv.log beside bin/.
class ExtractionTest : public testing::Test {
 protected:
  void SetUp() override {
    previousDirectory_ = fs::current_path();
    fs::create_directory(root_.file("bin"));
    fs::create_directory(root_.file("work"));
    fs::current_path(root_.file("work"));
    // getenv gives null when PATH is unset, and a std::string must not be built from null.
    const char* path = getenv("PATH");
    previousPath_ = path ? path : "";
    // With bin/ in front, a fake wins over an installed archiver of the same name; the inherited
    // entries stay so that the scripts find commands such as sleep.
    setenv("PATH", (root_.file("bin") + ":" + previousPath_).c_str(), 1);
    // installConsole hands back the console it replaces, and TearDown installs that one again.
    previousConsole_ = installConsole(makeTestConsole());
  }
  void TearDown() override {
    installConsole(std::move(previousConsole_));
    setenv("PATH", previousPath_.c_str(), 1);
    // root_ is a member and outlives TearDown, so the process has left the scratch tree by the
    // time root_ is destroyed.
    fs::current_path(previousDirectory_);
  }

  // A fake archiver at `path` that logs its arguments and runs `then`.
  void writeFake(const std::string& path, const std::string& then = "exit 0") {
    // The shell's printf repeats its format for each argument, which puts one on a line. The log
    // is written before `then` runs, so it exists even if the fake fails, and ">" replaces what an
    // earlier start logged.
    writeFile(path, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + log() + "'\n" + then + "\n");
    // Without the execute permission the script could not be started as a program.
    fs::permissions(path, fs::perms::owner_all);
  }
  void fakeOnPath(const std::string& name, const std::string& then = "exit 0") {
    writeFake(root_.file("bin/" + name), then);
  }
  std::string log() const { return root_.file("argv.log"); }
  // Splits the log at its line feeds and counts on the one printf writes after the last argument.
  // For "-r\nMAIL.qwk\n" start goes 0, 3, 12; 12 is the size, so the loop ends with two entries.
  std::vector<std::string> loggedArguments() const {
    std::vector<std::string> lines;
    std::string text = readFile(log());
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      lines.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    return lines;
  }
  std::string work(const std::string& name) const { return root_.file("work/" + name); }

  // The options and input of a .qwk packet as input selection leaves them.
  static PacketSettings qwkSettings(const std::string& packet = "MAIL.QWK") {
    PacketSettings settings;
    settings.input.name = packet;
    // The extension keeps its dot: "MAIL.QWK" gives ".QWK". The name must contain a dot, because
    // substr throws when rfind finds none.
    settings.input.extension = packet.substr(packet.rfind('.'));
    settings.input.messageFiles[0] = "messages.dat";
    settings.input.controlPath = "control.dat";
    return settings;
  }
  static PacketSettings repSettings(const std::string& packet, const std::string& messageFile) {
    // Only the packet and the message file differ from a .qwk packet; the control path stays
    // "control.dat", and the extension follows from the packet's name.
    PacketSettings settings = qwkSettings(packet);
    settings.input.messageFiles[0] = messageFile;
    return settings;
  }

  // Runs extractPacket with the given keys; the exit status (-1 when it
  // returned) and what went to the standard error stream.
  struct Outcome {
    int status = -1;
    std::string err;
  };
  // The settings are taken by reference so that a test can look at archiverName and unpacked
  // afterwards. Leaving out the keys means that no key can be read, which the questions take as a
  // no.
  Outcome extract(PacketSettings& settings, std::deque<int> keys = {}) {
    auto previous = installConsole(makeTestConsole(std::move(keys)));
    // runPhase reports an ended run as a PhaseEnd, so the next line puts the earlier console back
    // in that case too.
    PhaseEnd end = runPhase([&] { extractPacket(settings.options, settings.input); });
    installConsole(std::move(previous));
    return Outcome{end.status, end.err};
  }

  // Holds bin/, work/ and the logs side by side, so a test can empty work/ without losing the
  // fakes or a log.
  ScratchDir root_;

 private:
  // What SetUp found in the process, kept for TearDown.
  fs::path previousDirectory_;
  std::string previousPath_;
  std::unique_ptr<Console> previousConsole_;
};

// The choice of archiver looks at the first two bytes only; the text after them is filler.
const std::string kZip = "PK\x03\x04 rest of a zip";
const std::string kArc = "\x1A\x02 rest of an arc";

}  // namespace

TEST(ArchiverChoice, FollowsThePacketsFirstTwoBytes) {
  struct Case {
    std::string bytes;
    std::string archiver;
  };
  // A lone 0x1A is enough for pkunpak, while a lone P is not enough for pkunzip. The last case
  // passes its length because a string built from the bare literal would stop at the zero byte.
  for (const Case& c : std::vector<Case>{{"PK\x03\x04", "pkunzip"},
                                         {"PK", "pkunzip"},
                                         {"\x1A", "pkunpak"},
                                         {"\x1A\x08", "pkunpak"},
                                         {"P", ""},
                                         {"", ""},
                                         {"pk", ""},
                                         {"KP", ""},
                                         {std::string("\0\x1A", 2), ""}}) {
    EXPECT_EQ(archiverForFirstBytes(c.bytes), c.archiver) << c.bytes;
  }
}

TEST(ArchiverChoice, BaseNameDropsDriveDirectoryAndExtension) {
  EXPECT_EQ(archiverBaseName("/x/PKUNZIP.EXE"), "PKUNZIP");
  EXPECT_EQ(archiverBaseName("C:\\DOS\\pak.exe"), "pak");
  EXPECT_EQ(archiverBaseName("pkunzip"), "pkunzip");
  // The name is cut to eight characters, the length of a DOS base name: "unpackeverything" becomes
  // "unpackev".
  EXPECT_EQ(archiverBaseName("/usr/local/bin/unpackeverything"), "unpackev");
  EXPECT_EQ(archiverBaseName(""), "");
}

TEST(ArchiverChoice, BaseNameSelectsTheFormWithoutRegardToCase) {
  EXPECT_EQ(archiverFormOf("PKUNZIP"), ArchiverForm::Pkunzip);
  EXPECT_EQ(archiverFormOf("pkunzip"), ArchiverForm::Pkunzip);
  // Names with a suffix, such as PKUNPAKJ and PkXarcJr, still select the repair form, unlike
  // pkunzip2 below, which is unknown.
  for (const char* name : {"pkunpak", "PKUNPAKJ", "pkxarc", "PkXarcJr", "arce"}) {
    EXPECT_EQ(archiverFormOf(name), ArchiverForm::Repair) << name;
  }
  EXPECT_EQ(archiverFormOf("PAK"), ArchiverForm::Pak);
  for (const char* name : {"", "unzip", "pkzip", "arc", "pkunzip2", "pa"}) {
    EXPECT_EQ(archiverFormOf(name), ArchiverForm::Unknown) << name;
  }
}

TEST(ArchiverChoice, ArgumentVectorsOfEachForm) {
  PacketSettings settings;
  // The backslashes must reach the archiver unchanged: the packet's name is passed on as written,
  // not as a base name.
  settings.input.name = "C:\\QWK\\MAIL.QWK";
  settings.input.messageFiles[0] = "messages.dat";
  settings.input.controlPath = "control.dat";
  settings.input.archiverName = "/x/PKUNZIP.EXE";
  EXPECT_EQ(archiverArguments(settings.options, settings.input, ArchiverForm::Pkunzip),
            (std::vector<std::string>{"/x/PKUNZIP.EXE", "-o", "C:\\QWK\\MAIL.QWK", "messages.dat", "control.dat"}));
  settings.input.archiverName = "arce";
  EXPECT_EQ(archiverArguments(settings.options, settings.input, ArchiverForm::Repair),
            (std::vector<std::string>{"arce", "-r", "C:\\QWK\\MAIL.QWK", "messages.dat", "control.dat"}));
  settings.input.archiverName = "pak";
  settings.options.extractControlDat = false;
  EXPECT_EQ(archiverArguments(settings.options, settings.input, ArchiverForm::Pak),
            (std::vector<std::string>{"pak", "e", "/wa", "C:\\QWK\\MAIL.QWK", "messages.dat"}));
  // An unknown form yields no arguments at all, not even the program's name.
  EXPECT_TRUE(archiverArguments(settings.options, settings.input, ArchiverForm::Unknown).empty());
  // In a private directory the archiver finds the packet from the root and
  // writes the members under their own names where it works.
  settings.input.name = "in/MAIL.QWK";
  settings.input.unpackDirectory = "/tmp/quiplets-AbCdEf";
  settings.input.messageFiles[0] = "/tmp/quiplets-AbCdEf/messages.dat";
  settings.input.archiverName = "pkunzip";
  settings.options.extractControlDat = true;
  settings.input.controlPath = "/tmp/quiplets-AbCdEf/control.dat";
  EXPECT_EQ(archiverArguments(settings.options, settings.input, ArchiverForm::Pkunzip),
            (std::vector<std::string>{"pkunzip", "-o", fs::current_path().string() + "/in/MAIL.QWK", "messages.dat",
                                      "control.dat"}));
}

TEST_F(ExtractionTest, AZipPacketStartsPkunzipFromPathWithTheMessageAndControlFiles) {
  writeFile(work("MAIL.QWK"), kZip);
  fakeOnPath("pkunzip");
  PacketSettings settings = qwkSettings();
  Outcome outcome = extract(settings);
  EXPECT_EQ(outcome.status, -1);
  EXPECT_EQ(outcome.err, "");
  // The options name no archiver here, so the one chosen from the packet's bytes is recorded in
  // the input.
  EXPECT_EQ(settings.input.archiverName, "pkunzip");
  // The fake logs "$@", which leaves out the program's own name, so the expected list starts at
  // the switch.
  EXPECT_EQ(loggedArguments(), (std::vector<std::string>{"-o", "MAIL.QWK", "messages.dat", "control.dat"}));
}

TEST_F(ExtractionTest, WithoutTheControlFileTheArgumentsEndAfterTheMessageFile) {
  writeFile(work("MAIL.QWK"), kZip);
  fakeOnPath("pkunzip");
  PacketSettings settings = qwkSettings();
  settings.options.extractControlDat = false;
  EXPECT_EQ(extract(settings).status, -1);
  EXPECT_EQ(loggedArguments(), (std::vector<std::string>{"-o", "MAIL.QWK", "messages.dat"}));
}

TEST_F(ExtractionTest, AnArcPacketStartsPkunpakWithRepairSwitch) {
  writeFile(work("MAIL.qwk"), kArc);
  fakeOnPath("pkunpak");
  PacketSettings settings = qwkSettings("MAIL.qwk");
  EXPECT_EQ(extract(settings).status, -1);
  EXPECT_EQ(settings.input.archiverName, "pkunpak");
  EXPECT_EQ(loggedArguments(), (std::vector<std::string>{"-r", "MAIL.qwk", "messages.dat", "control.dat"}));
}

TEST_F(ExtractionTest, AFullPathArchiverIsStartedAsGivenAndMatchedByItsBaseName) {
  // The packet's bytes do not matter once Archive names the program.
  writeFile(work("MAIL.QWK"), "neither");
  fs::create_directory(root_.file("x"));
  writeFake(root_.file("x/PKUNZIP.EXE"));
  // This decoy would log the same arguments, so the log cannot tell the two apart. Its exit status
  // 9 would end the run with status 1, and that is what the status check below would catch.
  fakeOnPath("pkunzip", "echo wrong one; exit 9");
  PacketSettings settings = qwkSettings();
  settings.options.archiverName = root_.file("x/PKUNZIP.EXE");
  Outcome outcome = extract(settings);
  EXPECT_EQ(outcome.status, -1);
  EXPECT_EQ(loggedArguments(), (std::vector<std::string>{"-o", "MAIL.QWK", "messages.dat", "control.dat"}));
}

TEST_F(ExtractionTest, PakGetsItsOwnCommandAndSwitch) {
  fakeOnPath("pak");
  // The test creates no /up/ABC.REP: once the options name the archiver, the run goes on without
  // looking at the packet's bytes.
  PacketSettings settings = repSettings("/up/ABC.REP", "ABC.msg");
  settings.options.archiverName = "pak";
  EXPECT_EQ(extract(settings).status, -1);
  EXPECT_EQ(loggedArguments(), (std::vector<std::string>{"e", "/wa", "/up/ABC.REP", "ABC.msg", "control.dat"}));
}

TEST_F(ExtractionTest, AnExistingMessageFileIsReplacedOnlyAfterYes) {
  struct Case {
    std::deque<int> keys;
    bool goesOn;
  };
  // Only y and Y mean yes; another key, or no key at all, ends the run.
  for (const Case& c : std::vector<Case>{{{'y'}, true}, {{'Y'}, true}, {{'n'}, false}, {{'x'}, false}, {{}, false}}) {
    writeFile(work("MAIL.QWK"), kZip);
    writeFile(work("messages.dat"), "old");
    // A log left by the previous case would look like a start in this one; removing a file that is
    // not there is no error.
    fs::remove(log());
    fakeOnPath("pkunzip");
    PacketSettings settings = qwkSettings();
    Outcome outcome = extract(settings, c.keys);
    std::string question = "\a\nWARNING! \"messages.dat\" exists.  Overwrite?";
    if (c.goesOn) {
      EXPECT_EQ(outcome.status, -1);
      // A yes is followed by a line feed, whereas after a refusal the output stops right behind
      // the question.
      EXPECT_EQ(outcome.err, question + "\n");
      EXPECT_TRUE(pathExists(log()));
    } else {
      EXPECT_EQ(outcome.status, 1);
      EXPECT_EQ(outcome.err, question);
      EXPECT_FALSE(pathExists(log()));
    }
  }
}

TEST_F(ExtractionTest, AMessageFileInCapitalsCountsAsExisting) {
  writeFile(work("MAIL.QWK"), kZip);
  // The file is found without regard to case, but the question names it as the settings do, in
  // lower case.
  writeFile(work("MESSAGES.DAT"), "old");
  fakeOnPath("pkunzip");
  PacketSettings settings = qwkSettings();
  Outcome outcome = extract(settings, {'n'});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "\a\nWARNING! \"messages.dat\" exists.  Overwrite?");
}

TEST_F(ExtractionTest, AnExistingControlFileIsAskedAboutExactlyWhenTheCleanUpWouldDeleteIt) {
  const std::string messageQuestion = "\a\nWARNING! \"messages.dat\" exists.  Overwrite?";
  const std::string controlQuestion = "\a\nWARNING! \"control.dat\" exists.  Overwrite?";
  struct Case {
    const char* what;
    std::string packet;             // MAIL.QWK or MAIL.REP
    std::vector<std::string> mine;  // the user's files in the directory
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*adjust)(PacketSettings&);
    std::deque<int> keys;
    int status;
    std::string err;
    bool started;  // the archiver ran
  };
  auto same = [](PacketSettings&) {};
  // The control file is asked about only for a .qwk packet that unpacks it and does not read
  // qwikmail.cfg, the same condition under which the clean-up test sees it deleted. With both
  // files present the keys are used up in order: y answers for messages.dat, then n for
  // control.dat ends the run.
  for (const Case& c : std::vector<Case>{
           {"yes", "MAIL.QWK", {"control.dat"}, same, {'y'}, -1, controlQuestion + "\n", true},
           {"no", "MAIL.QWK", {"control.dat"}, same, {'n'}, 1, controlQuestion, false},
           {"no key", "MAIL.QWK", {"control.dat"}, same, {}, 1, controlQuestion, false},
           {"capitals", "MAIL.QWK", {"CONTROL.DAT"}, same, {'Y'}, -1, controlQuestion + "\n", true},
           {"mixed case", "MAIL.QWK", {"Control.Dat"}, same, {'n'}, 1, controlQuestion, false},
           {"after the message file's",
            "MAIL.QWK",
            {"messages.dat", "control.dat"},
            same,
            {'y', 'n'},
            1,
            messageQuestion + "\n" + controlQuestion,
            false},
           {"not unpacked",
            "MAIL.QWK",
            {"control.dat"},
            [](PacketSettings& s) { s.options.extractControlDat = false; },
            {},
            -1,
            "",
            true},
           {"network mode keeps it",
            "MAIL.QWK",
            {"control.dat"},
            [](PacketSettings& s) { s.options.readQwikmailCfg = true; },
            {},
            -1,
            "",
            true},
           {"a reply packet needs it", "MAIL.REP", {"control.dat"}, same, {}, -1, "", true},
       }) {
    // Files of the previous case would bring up questions of their own, so work/ is emptied before
    // the packet and the user's files are written.
    for (const auto& entry : fs::directory_iterator(root_.file("work"))) fs::remove_all(entry.path());
    fs::remove(log());
    writeFile(work(c.packet), kZip);
    for (const std::string& name : c.mine) writeFile(work(name), "mine");
    fakeOnPath("pkunzip");
    PacketSettings settings = c.packet == "MAIL.REP" ? repSettings("MAIL.REP", "MAIL.msg") : qwkSettings();
    c.adjust(settings);
    Outcome outcome = extract(settings, c.keys);
    EXPECT_EQ(outcome.status, c.status) << c.what;
    EXPECT_EQ(outcome.err, c.err) << c.what;
    EXPECT_EQ(pathExists(log()), c.started) << c.what;
  }
}

TEST_F(ExtractionTest, TheControlFileQuestionComesBeforeTheUnknownArchiverMessage) {
  writeFile(work("MAIL.QWK"), "????");
  writeFile(work("control.dat"), "mine");
  PacketSettings settings = qwkSettings();
  Outcome outcome = extract(settings, {'y'});
  EXPECT_EQ(outcome.status, 1);
  // The line feed after the first question mark shows that the yes was taken before the archiver
  // was looked at.
  EXPECT_EQ(outcome.err, "\a\nWARNING! \"control.dat\" exists.  Overwrite?\n\a\n\t ***Unknown archiver  ***");
}

TEST_F(ExtractionTest, APacketWithNeitherSignatureNamesAnEmptyArchiver) {
  // A packet of one byte or none is treated like one with foreign bytes, not as a read error.
  for (const std::string& bytes : {std::string("ZIP?"), std::string("P"), std::string()}) {
    writeFile(work("MAIL.QWK"), bytes);
    PacketSettings settings = qwkSettings();
    Outcome outcome = extract(settings);
    EXPECT_EQ(outcome.status, 1);
    // The archiver's name is empty here, which leaves the two spaces before the asterisks.
    EXPECT_EQ(outcome.err, "\a\n\t ***Unknown archiver  ***");
  }
}

TEST_F(ExtractionTest, TheQuestionComesBeforeTheUnknownArchiverMessage) {
  writeFile(work("MAIL.QWK"), "????");
  writeFile(work("messages.dat"), "old");
  PacketSettings settings = qwkSettings();
  Outcome outcome = extract(settings, {'y'});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "\a\nWARNING! \"messages.dat\" exists.  Overwrite?\n\a\n\t ***Unknown archiver  ***");
}

TEST_F(ExtractionTest, AnArchiverOfAnotherNameIsNotStarted) {
  fakeOnPath("lha");
  PacketSettings settings = qwkSettings();
  settings.options.archiverName = "C:\\BIN\\LHA.EXE";
  Outcome outcome = extract(settings);
  EXPECT_EQ(outcome.status, 1);
  // The message gives the configured name in full, not the base name that was compared.
  EXPECT_EQ(outcome.err, "\a\n\t ***Unknown archiver C:\\BIN\\LHA.EXE ***");
  EXPECT_FALSE(pathExists(log()));
}

TEST_F(ExtractionTest, APacketThatCannotBeOpenedIsReported) {
  // No archiver is named in the options, so the packet must be opened for its first bytes, and
  // that fails.
  PacketSettings settings = qwkSettings("NOPE.QWK");
  Outcome outcome = extract(settings);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "\a\nUnable to open \"NOPE.QWK\": No such file or directory\n");
}

TEST_F(ExtractionTest, AnArchiverInTheCurrentDirectoryIsNeverRun) {
  // Packets arrive where others can drop files; only the absolute entries of
  // PATH are searched, whatever else PATH holds.
  writeFile(work("MAIL.QWK"), kZip);
  writeFake(work("pkunzip"));
  fs::create_directory(work("bin"));
  writeFake(work("bin/pkunzip"));
  // In a POSIX path search an empty entry, as in ":" or "/nonexistent:", stands for the current
  // directory. "bin" and "./bin" would lead to the second fake, work/bin/pkunzip.
  for (const char* path : {"/nonexistent", "", ":", ".", "/nonexistent:", ":/nonexistent", "/nonexistent::/x", "bin",
                           "./bin:/nonexistent"}) {
    setenv("PATH", path, 1);
    PacketSettings settings = qwkSettings();
    Outcome outcome = extract(settings);
    EXPECT_EQ(outcome.status, 1) << path;
    EXPECT_EQ(outcome.err, "\a\n\tPKUNZIP: No such file or directory\n") << path;
    EXPECT_FALSE(pathExists(log())) << path;
  }
}

TEST_F(ExtractionTest, TheArchiverReadsNothingAndGetsOnlyTheAbsoluteEntriesOfPath) {
  writeFile(work("MAIL.QWK"), kZip);
  // $$ is the script's own process, so the link shows where its standard input leads. The PATH is
  // written without a line feed, as the comparison below expects.
  fakeOnPath("pkunzip", "readlink /proc/$$/fd/0 > '" + root_.file("stdin.log") + "'\nprintf '%s' \"$PATH\" > '" +
                            root_.file("path.log") + "'");
  // Three of the entries are absolute, and those must arrive in their order. /usr/bin and /bin are
  // among them because the script needs readlink.
  setenv("PATH", (":.:" + root_.file("bin") + ":relative/bin::/usr/bin:/bin:").c_str(), 1);
  PacketSettings settings = qwkSettings();
  Outcome outcome = extract(settings);
  EXPECT_EQ(outcome.status, -1) << outcome.err;
  EXPECT_EQ(readFile(root_.file("stdin.log")), "/dev/null\n");
  EXPECT_EQ(readFile(root_.file("path.log")), root_.file("bin") + ":/usr/bin:/bin");
}

TEST_F(ExtractionTest, AnArchiverThatCannotBeStartedIsNamedInCapitals) {
  struct Case {
    std::string archiver;
    std::string err;
  };
  writeFile(work("notrun"), "#!/bin/sh\nexit 0\n");  // not executable
  // In the last case notrun is a regular file used as a directory, so the lookup stops there with
  // "Not a directory" and never gets to pkunzip.
  for (const Case& c : std::vector<Case>{{"/nonexistent/pkxarcjr.exe", "\a\n\tPKXARCJR: No such file or directory\n"},
                                         {"/nonexistent/Pak.Exe", "\a\n\tPAK: No such file or directory\n"},
                                         {"arce", "\a\n\tARCE: No such file or directory\n"},
                                         {work("notrun") + "/../pkunzip", "\a\n\tPKUNZIP: Not a directory\n"}}) {
    // PATH holds only the empty bin/, so an arce installed on the machine cannot be found.
    setenv("PATH", root_.file("bin").c_str(), 1);
    PacketSettings settings = qwkSettings();
    settings.options.archiverName = c.archiver;
    Outcome outcome = extract(settings);
    EXPECT_EQ(outcome.status, 1) << c.archiver;
    EXPECT_EQ(outcome.err, c.err) << c.archiver;
    // Nothing was unpacked: a message file of the user's is none of the run's to remove.
    EXPECT_FALSE(settings.input.unpacked) << c.archiver;
  }
}

TEST_F(ExtractionTest, AnArchiverThatFailsOrIsKilledEndsTheRunWithoutAMessageOfOurs) {
  // The archiver's own status is not passed on: 1, 255 and death by a signal all end the run with
  // 1.
  for (const std::string& then : {std::string("exit 1"), std::string("exit 255"), std::string("kill -9 $$")}) {
    writeFile(work("MAIL.QWK"), kZip);
    fakeOnPath("pkunzip", then);
    PacketSettings settings = qwkSettings();
    Outcome outcome = extract(settings);
    EXPECT_EQ(outcome.status, 1) << then;
    EXPECT_EQ(outcome.err, "") << then;
    // What it may have written is the run's to remove.
    EXPECT_TRUE(settings.input.unpacked) << then;
  }
}

TEST_F(ExtractionTest, ABreakWhileTheArchiverRunsEndsTheArchiverAndTheRunAsABreak) {
  // An archiver that would never end on its own: the break ends it.
  fakeOnPath("pkunzip", "exec sleep 600");
  PacketSettings settings = qwkSettings();
  settings.options.archiverName = "pkunzip";
  setBreakHandler(onUserBreak);
  // Raised before extract is called, so the test depends on no timing between the break and the
  // archiver's start.
  raiseBreakForTest();
  Outcome outcome = extract(settings);
  // A break ends the run with status 0, unlike an archiver that failed, which gives 1.
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, std::string("\a\n\tUser Break in ") + titleBanner + "\n");
}

TEST_F(ExtractionTest, MessageAndListFilesAreNotUnpacked) {
  // This file is the input itself, so a question about overwriting it would show up in the error
  // text.
  writeFile(work("messages.dat"), "old");
  PacketSettings settings = qwkSettings();
  settings.input.name = "messages.dat";
  settings.input.extension = ".dat";
  Outcome outcome = extract(settings);
  EXPECT_EQ(outcome.status, -1);
  EXPECT_EQ(outcome.err, "");
  EXPECT_TRUE(settings.input.archiverName.empty());
}

TEST_F(ExtractionTest, CleanUpDeletesWhatThePacketKindAndSettingsSay) {
  struct Case {
    const char* what;
    PacketSettings settings;
    std::vector<std::string> files;  // present before
    // Must be listed in sorted order, because present() sorts the names it finds.
    std::vector<std::string> left;   // present after
  };
  PacketSettings plain = qwkSettings();
  PacketSettings noControl = qwkSettings();
  noControl.options.extractControlDat = false;
  PacketSettings hub = qwkSettings();
  hub.options.readQwikmailCfg = true;
  // The settings name the files in lower case while the disk has them in capitals; both must still
  // be removed.
  PacketSettings capitals = qwkSettings("MAIL.QWK");
  PacketSettings reply = repSettings("/up/ABC.REP", "ABC.msg");
  PacketSettings dat = qwkSettings("messages.dat");
  std::vector<Case> cases = {
      {"qwk", plain, {"messages.dat", "control.dat", "MAIL.QWK"}, {"MAIL.QWK"}},
      {"no control.dat", noControl, {"messages.dat", "control.dat"}, {"control.dat"}},
      {"qwikmail.cfg in use", hub, {"messages.dat", "control.dat"}, {"control.dat"}},
      {"DOS names", capitals, {"MESSAGES.DAT", "CONTROL.DAT"}, {}},
      {"rep", reply, {"ABC.msg", "control.dat"}, {"control.dat"}},
      {"dat", dat, {"messages.dat", "control.dat"}, {"control.dat", "messages.dat"}},
  };
  for (const Case& c : cases) {
    for (const auto& entry : fs::directory_iterator(work(""))) fs::remove_all(entry);
    for (const std::string& name : c.files) writeFile(work(name), "x");
    // A copy, because c is const and unpacked has to be set between the two calls.
    PacketSettings settings = c.settings;
    // Before the archiver was started nothing is the run's to remove; after it, once.
    removeExtractedFiles(settings.options, settings.input);
    EXPECT_EQ(fs::exists(work(c.files[0])), true) << c.what;
    // Set by hand because extractPacket does not run here; it leaves the flag true after an
    // archiver was started and false when the start failed.
    settings.input.unpacked = true;
    removeExtractedFiles(settings.options, settings.input);
    auto present = [&] {
      std::vector<std::string> names;
      for (const auto& entry : fs::directory_iterator(work(""))) names.push_back(entry.path().filename().string());
      // A directory iterator returns entries in no particular order.
      std::sort(names.begin(), names.end());
      return names;
    };
    EXPECT_EQ(present(), c.left) << c.what;
    // The same files again (the user's now): a second clean-up leaves them.
    for (const std::string& name : c.files) writeFile(work(name), "x");
    // unpacked is deliberately not set again before this call.
    removeExtractedFiles(settings.options, settings.input);
    std::vector<std::string> all = c.files;
    std::sort(all.begin(), all.end());
    EXPECT_EQ(present(), all) << c.what;
  }
}

TEST_F(ExtractionTest, CleanUpOfMissingFilesSaysNothing) {
  PacketSettings settings = qwkSettings();
  // Without the flag the clean-up would have nothing to remove, and the test would not reach the
  // missing files.
  settings.input.unpacked = true;
  testing::internal::CaptureStderr();
  removeExtractedFiles(settings.options, settings.input);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
