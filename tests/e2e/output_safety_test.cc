// Outputs that would replace what is not the run's own: a device, a FIFO, a
// socket or a directory in an output's place, and an output that is also an
// input or another output. Each is refused before the scan and before any
// file is written, with the program's error form and status 1, and every
// file stays as it was.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

// What a directory holds: each entry's kind and, for a regular file, its size
// and a hash of its bytes (a program file among them is large).
std::map<std::string, std::string> snapshot(const std::string& directory) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::directory_iterator(directory)) {
    std::string name = entry.path().filename().string();
    fs::file_status status = fs::symlink_status(entry.path());
    if (fs::is_symlink(status)) {
      entries[name] = "link to " + fs::read_symlink(entry.path()).string();
    } else if (fs::is_regular_file(status)) {
      std::string bytes = readFile(entry.path().string());
      entries[name] =
          "file of " + std::to_string(bytes.size()) + " bytes, " + std::to_string(std::hash<std::string>{}(bytes));
    } else {
      entries[name] = "kind " + std::to_string(static_cast<int>(status.type()));
    }
  }
  return entries;
}

Message markedMessage(std::uint16_t conference, const std::string& quiplet) {
  Message message;
  message.conference = conference;
  message.lines = {"Hello", mark::ezReader(quiplet)};
  return message;
}

// A board of an unpacked packet, a list of its conference files and a ZIP
// packet, a report and a history of an earlier run, and the program beside
// a configuration file of its own.
struct Board {
  ScratchDir program;
  ScratchDir work;

  Board() {
    installProgramCopy(program.path());
    writeFile(program.file("quiplets.cfg"), dosText({"ScreenColor=NO"}));
    writeFile(work.file("control.dat"), controlDat("Safe Board", {{0, "Main Board"}}));
    writeFile(work.file("messages.dat"), MessageFile().add(markedMessage(0, "Kept")).bytes());
    writeFile(work.file("MAIN.MSG"), MessageFile().add(markedMessage(0, "Kept")).bytes());
    writeFile(work.file("CONFS.LST"), dosText({"MAIN.MSG 0"}));
    writeFile(work.file("MAIL.QWK"), readFile(sourceDirectory() + "/tests/data/packets/TESTBBS.QWK"));
    writeFile(work.file("R.TXT"), "yesterday's report\r\n");
    writeFile(work.file("H.SAV"), dosText({"1/5/94"}));
  }
  ProgramRun run(const std::vector<std::string>& args) const {
    return runQuipletsCopy(program.path(), work.path(), args);
  }
  std::string realProgramDirectory() const { return fs::canonical(program.path()).string() + "/"; }
};

struct RefusedCase {
  const char* what;
  std::vector<std::string> args;
  std::string message;  // after the bell and the line feed
};

// Runs each case on a fresh board and checks that it is refused with its
// message and leaves every file of the board as it was.
void expectRefused(const std::vector<RefusedCase>& cases, void (*prepare)(const Board&) = nullptr) {
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.what);
    Board board;
    if (prepare) prepare(board);
    std::map<std::string, std::string> before = snapshot(board.work.path());
    ProgramRun run = board.run(c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "\a\n" + c.message);
    EXPECT_EQ(snapshot(board.work.path()), before);
  }
}

// The kinds of file no output may replace, made in the work directory.
void makeSpecialFiles(const Board& board) {
  ASSERT_EQ(::mkfifo(board.work.file("fifo").c_str(), 0600), 0);
  fs::create_directory(board.work.file("folder"));
  fs::create_symlink("folder", board.work.file("RG"));
  fs::create_symlink("fifo", board.work.file("to-fifo"));
  // A socket, as a program listening on it leaves one.
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string path = board.work.file("socket");
  ASSERT_LT(path.size(), sizeof address.sun_path);
  path.copy(address.sun_path, path.size());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
  // A device node of its own (the null device), where this user may make one.
  if (::mknod(board.work.file("device").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
    fs::create_symlink("/dev/null", board.work.file("device"));
  }
}

std::string notRegular(const std::string& name) { return "Unable to create \"" + name + "\": not a regular file\n"; }

std::string alsoThe(const std::string& name, const std::string& other) {
  return "Unable to create \"" + name + "\": it is also " + other + "\n";
}

}  // namespace

TEST(OutputSafety, AnOutputThatIsNoRegularFileIsRefusedAndLeftAsItIs) {
  expectRefused(
      {
          {"a FIFO as the JSON file", {"messages.dat", "--json", "fifo"}, notRegular("fifo")},
          {"a link to a FIFO as the CSV file", {"messages.dat", "--csv", "to-fifo"}, notRegular("to-fifo")},
          {"a device as the web page", {"messages.dat", "--html", "device"}, notRegular("device")},
          {"a socket as the report file", {"messages.dat", "socket"}, notRegular("socket")},
          {"a directory as the report file", {"messages.dat", "folder", "/o"}, notRegular("folder")},
          {"a link to a directory as the ANSI twin", {"messages.dat", "R", "/g", "/o"}, notRegular("RG")},
          {"a FIFO as the history", {"messages.dat", "/ffifo"}, notRegular("fifo")},
          {"a device as the history", {"messages.dat", "R.TXT", "/o", "/fdevice"}, notRegular("device")},
      },
      makeSpecialFiles);
}

TEST(OutputSafety, AnOutputThatIsAlsoAnInputOrAnotherOutputIsRefused) {
  expectRefused({
      {"the packet as the JSON file",
       {"MAIL.QWK", "R.TXT", "--json", "MAIL.QWK", "/o"},
       alsoThe("MAIL.QWK", "the input \"MAIL.QWK\"")},
      {"the message file as the CSV file",
       {"messages.dat", "--csv", "messages.dat"},
       alsoThe("messages.dat", "the input \"messages.dat\"")},
      {"the control file under another spelling as the web page",
       {"messages.dat", "--html", "./control.dat"},
       alsoThe("./control.dat", "the input \"control.dat\"")},
      {"a list's message file as the JSON file",
       {"@CONFS.LST", "--json", "MAIN.MSG"},
       alsoThe("MAIN.MSG", "the input \"MAIN.MSG\"")},
      {"the list file as the report file",
       {"@CONFS.LST", "CONFS.LST", "/o"},
       alsoThe("CONFS.LST", "the input \"CONFS.LST\"")},
      {"the report file as the JSON file",
       {"messages.dat", "R.TXT", "--json", "R.TXT", "/o"},
       alsoThe("R.TXT", "the report file \"R.TXT\"")},
      {"the report file as the ANSI twin's name of another output",
       {"messages.dat", "R.TXT", "/g", "--html", "RG.TXT", "/o"},
       alsoThe("RG.TXT", "the ANSI twin \"RG.TXT\"")},
      {"the web page as the history",
       {"messages.dat", "--html", "H.SAV", "/fH.SAV"},
       alsoThe("H.SAV", "the HTML file \"H.SAV\"")},
      {"the report file as the history",
       {"messages.dat", "R.TXT", "/o", "/fR.TXT"},
       alsoThe("R.TXT", "the report file \"R.TXT\"")},
      {"one name for two export files",
       {"messages.dat", "--json", "run.out", "--csv", "run.out"},
       alsoThe("run.out", "the JSON file \"run.out\"")},
  });
}

TEST(OutputSafety, AFileNotThereYetIsTheInputItWillBe) {
  // The packet's message file is unpacked later: the same file by the path it will have.
  expectRefused({{"a packet's message file as the CSV file",
                  {"MAIL.QWK", "--csv", "./messages.dat"},
                  alsoThe("./messages.dat", "the input \"messages.dat\"")},
                 {"a link to where it will be",
                  {"MAIL.QWK", "--json", "ahead.json"},
                  alsoThe("ahead.json", "the input \"messages.dat\"")}},
                [](const Board& board) {
                  fs::remove(board.work.file("messages.dat"));
                  fs::create_symlink("messages.dat", board.work.file("ahead.json"));
                });
}

TEST(OutputSafety, TheConfigurationFileIsAnInputToo) {
  Board board;
  std::string configuration = board.realProgramDirectory() + "quiplets.cfg";
  std::map<std::string, std::string> before = snapshot(board.program.path());
  ProgramRun run = board.run({"messages.dat", "--csv", configuration});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "\a\n" + alsoThe(configuration, "the input \"" + configuration + "\""));
  EXPECT_EQ(snapshot(board.program.path()), before);
}

TEST(OutputSafety, ALinkOrASecondNameOfAnInputIsTheInput) {
  auto links = [](const Board& board) {
    fs::create_symlink("control.dat", board.work.file("link.json"));
    fs::create_hard_link(board.work.file("messages.dat"), board.work.file("second.csv"));
  };
  expectRefused({{"a link to the control file",
                  {"messages.dat", "--json", "link.json"},
                  alsoThe("link.json", "the input \"control.dat\"")},
                 {"a second name of the message file",
                  {"messages.dat", "--csv", "second.csv"},
                  alsoThe("second.csv", "the input \"messages.dat\"")}},
                links);
}

TEST(OutputSafety, AnOutputThatCannotBeMadeIsRefusedBeforeAnythingIsWritten) {
  const std::string missing = ": No such file or directory\n";
  expectRefused(
      {
          {"the history",
           {"messages.dat", "R.TXT", "/o", "--json", "run.json", "/fgone/h.sav"},
           "Could not create \"gone/h.sav\"" + missing},
          {"the report file",
           {"messages.dat", "gone/R.TXT", "--csv", "run.csv"},
           "Unable to create \"gone/R.TXT\"" + missing},
          {"the ANSI twin, a link into nowhere",
           {"messages.dat", "R.TXT", "/o", "/g"},
           "Unable to create \"RG.TXT\"" + missing},
      },
      [](const Board& board) { fs::create_symlink("gone/RG.TXT", board.work.file("RG.TXT")); });
}

TEST(OutputSafety, TheTwinUnderTheReportsOwnNameIsTheOnePairAllowed) {
  Board board;
  ProgramRun run = board.run({"messages.dat", "REPORTSG.TXT", "/g", "--json", "run.json"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(readFile(board.work.file("REPORTSG.TXT")).find("\x1b["), std::string::npos);
  EXPECT_TRUE(pathExists(board.work.file("run.json")));
}
