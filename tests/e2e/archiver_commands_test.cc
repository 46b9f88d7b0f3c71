// The archiver commands of tools/archivers, run as the program runs them, on
// real packets and on archives made here with zip and arc.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

// Real packets of other QWK software, and their members as unpacked elsewhere.
std::string packets() { return sourceDirectory() + "/tests/data/packets"; }

// Paths with a slash in them are started without a search of PATH, so the tests that narrow or
// spoil PATH still reach the command itself; PATH then decides only what the command can find in
// its turn.
std::string tool(const std::string& name) { return buildDirectory() + "/" + name; }

// The names in a directory, sorted (hidden ones too, so a work directory left behind shows).
std::vector<std::string> listing(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
  // A directory iterator gives its entries in no fixed order, and the tests compare whole lists.
  // The order is by byte, so '-' comes before letters and capitals before small letters.
  std::sort(names.begin(), names.end());
  return names;
}

// Runs a shell command line in `directory` (for making archives).
void shell(const std::string& command, const std::string& directory) {
  ProgramRun run = runCommand({"/bin/sh", "-c", command}, directory);
  // ASSERT_EQ can only stand in a function that returns void, and it leaves just this one: after a
  // failed command the test counts as failed, but its caller goes on.
  ASSERT_EQ(run.status, 0) << command << "\n" << run.err;
}

// An archive of MESSAGES.DAT and CONTROL.DAT made with `command` (zip or arc) in dir/src.
std::string makeArchive(const ScratchDir& dir, const std::string& name, const std::string& command,
                        const std::string& messages = "the messages", const std::string& control = "the control") {
  // An existing src is no error here, so a test can call this twice on one ScratchDir with
  // different archive names; the two members are then overwritten and the first archive stays
  // beside them.
  fs::create_directories(dir.file("src"));
  writeFile(dir.file("src/MESSAGES.DAT"), messages);
  writeFile(dir.file("src/CONTROL.DAT"), control);
  // The archive's name follows the command, as in "zip -q -X P.QWK MESSAGES.DAT CONTROL.DAT".
  // MESSAGES.DAT is given first, and the tests that damage an archive at a certain offset count on
  // its data lying ahead of CONTROL.DAT.
  shell(command + " " + name + " MESSAGES.DAT CONTROL.DAT >/dev/null", dir.file("src"));
  return dir.file("src/" + name);
}

// Bytes that do not compress, so a packet's data is as long as its member.
std::string noise(std::size_t size) {
  std::string bytes(size, '\0');
  // A fixed seed gives the same bytes in each run, so an offset chosen in a test hits the same
  // place each time.
  std::uint32_t state = 12345;
  for (char& c : bytes) {
    state = state * 1103515245u + 12345u;
    // The top byte is taken because the low bits of such a generator, counted modulo 2^32, repeat
    // after short periods and could be compressed.
    c = static_cast<char>(state >> 24);
  }
  return bytes;
}

// Ties a packet to the directory its output is compared with, so that the expected bytes do not
// come from the commands under test.
struct RealPacket {
  std::string packet;    // under tests/data/packets
  std::string unpacked;  // its members, unpacked by a ZIP library
};

}  // namespace

TEST(ArchiverCommands, PkunzipWritesTheCapitalisedMembersOfRealPacketsUnderTheRequestedNames) {
  for (const RealPacket& real : std::vector<RealPacket>{{"TESTBBS.QWK", "unpacked/TESTBBS_QWK"},
                                                        {"VISION3.QWK", "unpacked/VISION3_QWK"},
                                                        {"DEMO1.QWK", "unpacked/DEMO1_QWK"},
                                                        {"MULTICNF.QWK", "unpacked/MULTICNF_QWK"},
                                                        {"ANSI_DEMO.QWK", "unpacked/ANSI_DEMO_QWK"}}) {
    // A new directory for each packet, so the listing below shows the output of that one run and
    // nothing of the packet before.
    ScratchDir dir;
    ProgramRun run =
        runCommand({tool("pkunzip"), "-o", packets() + "/" + real.packet, "messages.dat", "control.dat"}, dir.path());
    EXPECT_EQ(run.status, 0) << real.packet << run.err;
    EXPECT_EQ(run.err, "") << real.packet;
    // The members are stored in capitals but must appear exactly as spelled on the command line.
    // The full listing also shows that no other member of the packet was unpacked.
    EXPECT_EQ(listing(dir.path()), (std::vector<std::string>{"control.dat", "messages.dat"})) << real.packet;
    EXPECT_EQ(readFile(dir.file("messages.dat")), readFile(packets() + "/" + real.unpacked + "/MESSAGES.DAT"));
    EXPECT_EQ(readFile(dir.file("control.dat")), readFile(packets() + "/" + real.unpacked + "/CONTROL.DAT"));
  }
}

TEST(ArchiverCommands, AReplyPacketWithoutControlDatGivesItsMessageFileAndAWarning) {
  for (const RealPacket& real :
       std::vector<RealPacket>{{"VISION3.REP", "unpacked/VISION3_REP"}, {"TRUNCATED.REP", "unpacked/TRUNCATED_REP"}}) {
    ScratchDir dir;
    std::string packet = packets() + "/" + real.packet;
    ProgramRun run = runCommand({tool("pkunzip"), "-o", packet, "VISION3.msg", "control.dat"}, dir.path());
    // One of the two names was found, so the missing control.dat costs only a warning on standard
    // error. Only when none of the names is found does the status become 1, as
    // NoNamedMemberMeansFailureWithAMessage checks.
    EXPECT_EQ(run.status, 0) << real.packet;
    EXPECT_EQ(run.err, "pkunzip: warning: \"" + packet + "\" holds no control.dat\n");
    EXPECT_EQ(listing(dir.path()), std::vector<std::string>{"VISION3.msg"});
    EXPECT_EQ(readFile(dir.file("VISION3.msg")), readFile(packets() + "/" + real.unpacked + "/VISION3.MSG"));
  }
}

TEST(ArchiverCommands, PkunzipReplacesAnExistingFileWhateverTheCaseOfItsName) {
  ScratchDir dir;
  std::string packet = makeArchive(dir, "P.QWK", "zip -q -X", "new messages");
  // Where file names keep their case, an old MESSAGES.DAT would stay beside the new messages.dat
  // unless the command removed it; the listing below would then hold three names.
  for (const char* existing : {"messages.dat", "MESSAGES.DAT"}) {
    fs::remove_all(dir.file("work"));
    fs::create_directory(dir.file("work"));
    writeFile(dir.file("work/") + existing, "old");
    // Shares the stem with the requested name but not the extension, so it shows that only a match
    // of the whole name is replaced.
    writeFile(dir.file("work/messages.txt"), "unrelated");
    ProgramRun run = runCommand({tool("pkunzip"), "-o", packet, "messages.dat"}, dir.file("work"));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(dir.file("work/messages.dat")), "new messages");
    EXPECT_EQ(listing(dir.file("work")), (std::vector<std::string>{"messages.dat", "messages.txt"})) << existing;
  }
}

TEST(ArchiverCommands, NoNamedMemberMeansFailureWithAMessage) {
  ScratchDir dir;
  // This reply packet holds VISION3.MSG, not messages.dat, so the archive can be read but the
  // request finds nothing.
  ProgramRun run = runCommand({tool("pkunzip"), "-o", packets() + "/VISION3.REP", "messages.dat"}, dir.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("no member named was found"), std::string::npos) << run.err;
  EXPECT_TRUE(listing(dir.path()).empty());
}

TEST(ArchiverCommands, MembersInsideDirectoriesOfTheArchiveAreNotTaken) {
  ScratchDir dir;
  fs::create_directories(dir.file("src/sub"));
  writeFile(dir.file("src/sub/MESSAGES.DAT"), "nested");
  // With -r the member is stored as sub/MESSAGES.DAT. Its last part matches the requested name,
  // but its path does not, and the result is the same status 1 as for a name that is absent.
  shell("zip -q -X -r P.QWK sub", dir.file("src"));
  fs::create_directory(dir.file("work"));
  ProgramRun run = runCommand({tool("pkunzip"), "-o", dir.file("src/P.QWK"), "messages.dat"}, dir.file("work"));
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(listing(dir.file("work")).empty());
  EXPECT_FALSE(pathExists(dir.file("sub")));
}

TEST(ArchiverCommands, ALinkStoredInTheArchiveIsNotTaken) {
  ScratchDir dir;
  fs::create_directories(dir.file("src"));
  writeFile(dir.file("secret"), "not for the scan");
  fs::create_symlink(dir.file("secret"), dir.file("src/MESSAGES.DAT"));
  // The -y switch stores the link itself. Without it zip would follow the link and store the text
  // of secret as an ordinary member, and the test would no longer be about links.
  shell("zip -q -X -y P.QWK MESSAGES.DAT", dir.file("src"));
  fs::create_directory(dir.file("work"));
  ProgramRun run = runCommand({tool("pkunzip"), "-o", dir.file("src/P.QWK"), "messages.dat"}, dir.file("work"));
  // Status 2, not 1: the name is in the archive, but what it stands for is refused.
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(listing(dir.file("work")).empty());
}

TEST(ArchiverCommands, ADamagedArchiveFailsAndWritesNothingOfTheDamagedMember) {
  ScratchDir dir;
  std::string messages = noise(5000);
  std::string good = readFile(makeArchive(dir, "P.QWK", "zip -q -X", messages));
  // Proves that the noise was not compressed. The 5000 bytes of MESSAGES.DAT then follow a short
  // header at the start of the file, so offset 2500 is well inside them.
  ASSERT_GT(good.size(), 5000u);
  struct Case {
    const char* what;
    std::string bytes;
    // The files expected in the work directory after the run, in sorted order.
    std::vector<std::string> left;
  };
  std::string flipped = good;
  flipped[2500] = static_cast<char>(flipped[2500] ^ 0x55);  // inside the data of MESSAGES.DAT
  // Half of the file has lost the central directory at its end, so nothing can be unpacked. The
  // flipped byte spoils the checksum of MESSAGES.DAT alone, so control.dat is still delivered
  // although the run ends with status 2.
  for (const Case& c : std::vector<Case>{{"cut short", good.substr(0, good.size() / 2), {}},
                                         {"bad data", flipped, {"control.dat"}},
                                         {"neither ZIP nor ARC", "hello", {}}}) {
    fs::remove_all(dir.file("work"));
    fs::create_directory(dir.file("work"));
    writeFile(dir.file("BAD.QWK"), c.bytes);
    ProgramRun run =
        runCommand({tool("pkunzip"), "-o", dir.file("BAD.QWK"), "messages.dat", "control.dat"}, dir.file("work"));
    EXPECT_EQ(run.status, 2) << c.what;
    EXPECT_NE(run.err, "") << c.what;
    EXPECT_EQ(listing(dir.file("work")), c.left) << c.what;
  }
}

TEST(ArchiverCommands, EveryArcCommandUnpacksAnArcPacket) {
  ScratchDir dir;
  // A long run of one letter is something arc can pack, and the different ending shows that the
  // unpacked text is complete to its last bytes.
  std::string packet = makeArchive(dir, "P.QWK", "arc a", std::string(3000, 'x') + "end", "ctl");
  // Each member header of an ARC file begins with the byte 1A hex. This makes sure the packet
  // really is ARC, since its name ends in .QWK like those of the ZIP packets.
  ASSERT_EQ(readFile(packet)[0], '\x1A');
  std::vector<std::vector<std::string>> commands = {
      {tool("pkunpak"), "-r"}, {tool("pkunpakj"), "-r"},  {tool("pkxarc"), "-r"}, {tool("pkxarcjr"), "-r"},
      {tool("arce"), "-r"},    {tool("pak"), "e", "/wa"}, {tool("pkunzip"), "-o"}};
  // The command is taken by value because the packet and member names are appended to it below.
  for (std::vector<std::string> command : commands) {
    fs::remove_all(dir.file("work"));
    fs::create_directory(dir.file("work"));
    command.insert(command.end(), {packet, "messages.dat", "control.dat"});
    ProgramRun run = runCommand(command, dir.file("work"));
    EXPECT_EQ(run.status, 0) << command[0] << run.err;
    EXPECT_EQ(listing(dir.file("work")), (std::vector<std::string>{"control.dat", "messages.dat"})) << command[0];
    EXPECT_EQ(readFile(dir.file("work/messages.dat")), std::string(3000, 'x') + "end");
    EXPECT_EQ(readFile(dir.file("work/control.dat")), "ctl");
  }
}

TEST(ArchiverCommands, TheOneScriptReadsItsCommandLineByTheNameItWasStartedUnder) {
  // Copies of the script, not links, and without the build's commands beside them.
  ScratchDir dir;
  std::string zip = makeArchive(dir, "Z.QWK", "zip -q -X", "zip messages");
  std::string arc = makeArchive(dir, "A.QWK", "arc a", "arc messages");
  fs::create_directory(dir.file("bin"));
  // The four copies have the same content, so a difference in how they read their arguments can
  // come only from the name.
  for (const char* name : {"pkunzip", "pak", "quiplets-unpack", "unpack"}) {
    fs::copy_file(tool("quiplets-unpack"), dir.file(std::string("bin/") + name));
  }
  struct Case {
    std::vector<std::string> command;  // before the packet
    std::string packet;
    int status;
    std::string err;
  };
  // The same words mean different things by name: pak accepts "e" and "/wa", and also "/wa" alone,
  // while pkunzip takes "e" for the packet and fails with status 2. The plain names accept ZIP and
  // ARC without a switch.
  for (const Case& c : std::vector<Case>{
           {{"pkunzip", "-o"}, zip, 0, ""},
           {{"pak", "e", "/wa"}, arc, 0, ""},
           {{"quiplets-unpack"}, arc, 0, ""},
           {{"unpack"}, zip, 0, ""},
           // Under its own name it takes no switches: "-o" is the packet.
           {{"quiplets-unpack", "-o"}, zip, 2, "quiplets-unpack: cannot read packet \"-o\"\n"},
           {{"pak", "/wa"}, arc, 0, ""},
           {{"pkunzip", "e", "/wa"}, arc, 2, "pkunzip: cannot read packet \"e\"\n"},
       }) {
    fs::remove_all(dir.file("work"));
    fs::create_directory(dir.file("work"));
    std::vector<std::string> argv = c.command;
    // The copy is started by its full path, yet the expected messages begin with the bare name, so
    // the script must cut the directory off before it reports.
    argv[0] = dir.file("bin/" + argv[0]);
    argv.insert(argv.end(), {c.packet, "messages.dat"});
    ProgramRun run = runCommand(argv, dir.file("work"));
    std::string what = c.command[0] + (c.command.size() > 1 ? " " + c.command[1] : "");
    EXPECT_EQ(run.status, c.status) << what << "\n" << run.err;
    EXPECT_EQ(run.err, c.err) << what;
    if (c.status == 0) {
      // The two packets hold different texts, so the content also tells which of them was
      // unpacked.
      EXPECT_EQ(readFile(dir.file("work/messages.dat")), c.packet == zip ? "zip messages" : "arc messages") << what;
    } else {
      EXPECT_TRUE(listing(dir.file("work")).empty()) << what;
    }
  }
}

TEST(ArchiverCommands, ADamagedArcPacketFails) {
  ScratchDir dir;
  std::string good = readFile(makeArchive(dir, "P.QWK", "arc a", noise(3000)));
  ASSERT_GT(good.size(), 3000u);
  // CONTROL.DAT and the headers take far less than 1000 bytes, so the cut removes the end of the
  // data of MESSAGES.DAT too.
  writeFile(dir.file("BAD.QWK"), good.substr(0, good.size() - 1000));
  fs::create_directory(dir.file("work"));
  ProgramRun run =
      runCommand({tool("pkunpak"), "-r", dir.file("BAD.QWK"), "messages.dat", "control.dat"}, dir.file("work"));
  // Any failure will do here; unlike the ZIP cases, the exact status is not fixed.
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.err, "");
  EXPECT_FALSE(pathExists(dir.file("work/messages.dat")));
}

// A PATH that holds only what the commands need besides the unpackers.
class RestrictedPath : public testing::Test {
 protected:
  void SetUp() override {
    const char* path = getenv("PATH");
    // Copied into a string because the setenv below may make the pointer from getenv invalid. An
    // unset PATH is kept as an empty one.
    previous_ = path ? path : "";
    fs::create_directory(dir_.file("bin"));
    for (const char* name : {"od", "tr", "awk", "sed", "mktemp", "rm", "mv", "dirname", "pwd"}) {
      for (const char* place : {"/usr/bin/", "/bin/"}) {
        std::string target = std::string(place) + name;
        if (fs::exists(target)) {
          // The link is made to the final file, since a name such as awk is often itself a link to
          // the program that serves it. The break after it is needed: where both directories have
          // the name, a second link of that name would throw.
          fs::create_symlink(fs::canonical(target), dir_.file(std::string("bin/") + name));
          break;
        }
      }
    }
    // Changes the environment of the test process itself, which the programs it starts inherit.
    // From here on not even makeArchive finds zip or arc, unless the test widens PATH first.
    setenv("PATH", dir_.file("bin").c_str(), 1);
  }
  // Runs after a failed assertion in the test body as well, so the narrow PATH does not reach
  // later tests in the same process.
  void TearDown() override { setenv("PATH", previous_.c_str(), 1); }
  // Adds one unpacker to the narrow PATH and must be called before the command is run. If neither
  // directory has the program nothing is linked, and the test learns of it only from the command's
  // result.
  void provide(const char* name) {
    for (const char* place : {"/usr/bin/", "/bin/"}) {
      std::string target = std::string(place) + name;
      if (fs::exists(target)) {
        fs::create_symlink(target, dir_.file(std::string("bin/") + name));
        return;
      }
    }
  }
  ScratchDir dir_;

 private:
  std::string previous_;
};

TEST_F(RestrictedPath, AMissingUnzipIsNamedWithItsPackage) {
  fs::create_directory(dir_.file("work"));
  ProgramRun run = runCommand({tool("pkunzip"), "-o", packets() + "/DEMO1.QWK", "messages.dat"}, dir_.file("work"));
  // A missing unpacker has a status of its own, apart from 1 for no member found and 2 for a
  // packet that cannot be read or unpacked.
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.err, "pkunzip: unzip is not installed: install the Debian package unzip\n");
  EXPECT_TRUE(listing(dir_.file("work")).empty());
}

TEST_F(RestrictedPath, AMissingArcUnpackerIsNamedWithItsPackages) {
  ScratchDir src;
  // Making the packet needs arc, which the narrow PATH hides, so PATH is widened for makeArchive
  // and narrowed again before the command runs. TearDown still restores the value saved in SetUp.
  setenv("PATH", ("/usr/bin:/bin:" + dir_.file("bin")).c_str(), 1);
  std::string packet = makeArchive(src, "P.QWK", "arc a");
  setenv("PATH", dir_.file("bin").c_str(), 1);
  fs::create_directory(dir_.file("work"));
  ProgramRun run = runCommand({tool("arce"), "-r", packet, "messages.dat"}, dir_.file("work"));
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.err, "arce: no ARC unpacker is installed: install the Debian package arc (or nomarch)\n");
}

TEST_F(RestrictedPath, NomarchServesWhenArcIsMissing) {
  ScratchDir src;
  setenv("PATH", ("/usr/bin:/bin:" + dir_.file("bin")).c_str(), 1);
  std::string packet = makeArchive(src, "P.QWK", "arc a", std::string(2000, 'n'), "ctl");
  setenv("PATH", dir_.file("bin").c_str(), 1);
  // Only nomarch is added after PATH is narrow again, so arc, which made the packet, is out of
  // reach of the command.
  provide("nomarch");
  fs::create_directory(dir_.file("work"));
  ProgramRun run = runCommand({tool("pkunpak"), "-r", packet, "messages.dat", "control.dat"}, dir_.file("work"));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(readFile(dir_.file("work/messages.dat")), std::string(2000, 'n'));
  EXPECT_EQ(readFile(dir_.file("work/control.dat")), "ctl");
  EXPECT_EQ(listing(dir_.file("work")), (std::vector<std::string>{"control.dat", "messages.dat"}));
}

// ---- A stranger's packet: nothing of it may make a backend ask, pass for an
// option, or run a program from the current directory.

TEST(ArchiverCommands, AnArcPacketWithTwoMembersOfOneNameTakesTheLastWithoutAQuestion) {
  // arc asks before it overwrites, and with nobody to answer loops for good.
  ScratchDir dir;
  std::string first = readFile(makeArchive(dir, "A.ARC", "arc a", "first"));
  // The first archive is already in memory, so src can go, and the second is made from an empty
  // directory.
  fs::remove_all(dir.file("src"));
  std::string second = readFile(makeArchive(dir, "B.ARC", "arc a", "second, longer"));
  // An ARC file ends with 1A hex and a zero byte. The length 2 is given because a string built
  // from the literal alone would stop at the zero.
  ASSERT_EQ(first.substr(first.size() - 2), std::string("\x1A\0", 2));
  // Without its end mark the first archive runs on into the second: MESSAGES.DAT and CONTROL.DAT,
  // then both again, then one end mark. Had the mark stayed, a reader would stop there and never
  // see the second pair.
  writeFile(dir.file("TWICE.QWK"), first.substr(0, first.size() - 2) + second);
  for (const char* command : {"pkunpak", "pkunzip"}) {
    fs::remove_all(dir.file("work"));
    fs::create_directory(dir.file("work"));
    ProgramRun run = runCommand({tool(command), "-r", dir.file("TWICE.QWK"), "messages.dat"}, dir.file("work"));
    EXPECT_EQ(run.status, 0) << command << run.err;
    EXPECT_EQ(run.err.find("Overwrite"), std::string::npos) << run.err;
    EXPECT_EQ(readFile(dir.file("work/messages.dat")), "second, longer") << command;
    EXPECT_EQ(listing(dir.file("work")), std::vector<std::string>{"messages.dat"}) << command;
  }
}

TEST(ArchiverCommands, APacketWhoseNameBeginsWithADashIsThePacket) {
  ScratchDir dir;
  std::string zip = readFile(makeArchive(dir, "Z.QWK", "zip -q -X", "zip messages", "zip control"));
  std::string arc = readFile(makeArchive(dir, "A.QWK", "arc a", "arc messages", "arc control"));
  struct Case {
    std::vector<std::string> command;  // before the packet
    std::string bytes;
  };
  // The arce case is given a ZIP packet, so the unpacker has to be chosen by the content of the
  // packet and not by the name of the command.
  for (const Case& c : std::vector<Case>{{{tool("pkunzip"), "-o"}, zip},
                                         {{tool("pkunpak"), "-r"}, arc},
                                         {{tool("arce"), "-r"}, zip},
                                         {{tool("pak"), "e", "/wa"}, arc}}) {
    // The names are relative to the work directory, because a full path would begin with a slash
    // and hide the dash. "-o.qwk" starts like pkunzip's own switch, and "-" alone means standard
    // input to many programs.
    for (const char* packet : {"-MAIL.QWK", "-o.qwk", "-"}) {
      fs::remove_all(dir.file("work"));
      fs::create_directory(dir.file("work"));
      writeFile(dir.file("work/") + packet, c.bytes);
      std::vector<std::string> argv = c.command;
      argv.insert(argv.end(), {packet, "messages.dat", "control.dat"});
      ProgramRun run = runCommand(argv, dir.file("work"));
      std::string what = c.command[0] + " " + packet;
      EXPECT_EQ(run.status, 0) << what << "\n" << run.err;
      // The packet itself lies in the work directory and must still be there; its dash sorts it
      // ahead of the other two.
      EXPECT_EQ(listing(dir.file("work")), (std::vector<std::string>{packet, "control.dat", "messages.dat"})) << what;
      EXPECT_EQ(readFile(dir.file("work/messages.dat")), c.bytes == zip ? "zip messages" : "arc messages") << what;
    }
  }
}

TEST(ArchiverCommands, AMemberNamedLikeAnOptionIsUnpackedAsAName) {
  // A reply packet -d.rep holds -d.msg, which unzip would take for "-d .msg".
  ScratchDir dir;
  fs::create_directories(dir.file("src"));
  writeFile(dir.file("src/-D.MSG"), "the reply");
  // The leading "../" and "./" keep zip and arc from reading these names as options while the
  // archives are made. The archives land beside src.
  shell("zip -q -X ../-d.rep ./-D.MSG", dir.file("src"));
  shell("arc a ../-a.rep ./-D.MSG >/dev/null", dir.file("src"));
  for (const char* packet : {"-d.rep", "-a.rep"}) {
    fs::remove_all(dir.file("work"));
    fs::create_directory(dir.file("work"));
    // The packet has its full path here, so the member is the only argument with a dash that is
    // not a switch. Neither archive holds control.dat, which leaves the status at 0.
    ProgramRun run = runCommand({tool("pkunzip"), "-o", dir.file(packet), "-d.msg", "control.dat"}, dir.file("work"));
    EXPECT_EQ(run.status, 0) << packet << run.err;
    EXPECT_EQ(listing(dir.file("work")), std::vector<std::string>{"-d.msg"}) << packet;
    EXPECT_EQ(readFile(dir.file("work/-d.msg")), "the reply") << packet;
  }
}

TEST(ArchiverCommands, NoProgramIsTakenFromTheCurrentDirectoryWhateverPathHolds) {
  // Planted where packets arrive: the backends and the tools the commands use.
  ScratchDir dir;
  std::string zip = makeArchive(dir, "Z.QWK", "zip -q -X", "zip messages");
  std::string arc = makeArchive(dir, "A.QWK", "arc a", "arc messages");
  const std::string realPath = "/usr/bin:/bin";
  // An empty element of PATH, made by a colon at the start, at the end or next to another, means
  // the current directory just as "." does. The real directories are in each value, so the true
  // backends can still be found.
  for (const std::string& path :
       {":" + realPath, ".:" + realPath, realPath + ":", "work:" + realPath, realPath + "::."}) {
    for (const std::string& packet : {zip, arc}) {
      fs::remove_all(dir.file("work"));
      fs::create_directory(dir.file("work"));
      for (const char* name : {"unzip", "arc", "nomarch", "head", "od", "tr", "awk", "sed", "mktemp", "mv", "rm"}) {
        std::string planted = dir.file("work/") + name;
        // A planted program that runs leaves a file such as PLANTED-sed beside itself, so the
        // listing tells which one was started even if the command got over its failure.
        writeFile(planted, "#!/bin/sh\ntouch \"$(dirname \"$0\")/PLANTED-" + std::string(name) + "\"\nexit 1\n");
        // Without execute permission a search of PATH would pass over the planted files and the
        // test would prove nothing.
        fs::permissions(planted, fs::perms::owner_all);
      }
      // The commands are named by their full path; only PATH is the stranger's.
      ProgramRun run = runCommand(
          {"/bin/sh", "-c", "PATH='" + path + "' exec \"$0\" -o \"$1\" messages.dat", tool("pkunzip"), packet},
          dir.file("work"));
      EXPECT_EQ(run.status, 0) << path << "\n" << run.err;
      EXPECT_EQ(readFile(dir.file("work/messages.dat")), packet == zip ? "zip messages" : "arc messages") << path;
      for (const std::string& name : listing(dir.file("work"))) {
        // Searching backwards from position 0 can match only at the start of the name, so this is
        // a test for the prefix; the planted files themselves, such as "rm", do not match.
        EXPECT_EQ(name.rfind("PLANTED", 0), std::string::npos) << path << ": " << name << " ran";
      }
    }
  }
}
