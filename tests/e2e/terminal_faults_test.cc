// The built program on a real terminal (a tmux pane) under hostile input and
// Ctrl-C: the bytes the terminal receives hold no escape sequence but the
// renderer's own, and the terminal's modes come back after a break.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "model/program_title.h"
#include "support/fixtures.h"
#include "support/run_program.h"
#include "support/tmux.h"

namespace {

Message messageIn(std::uint16_t conference, const std::string& quiplet) {
  Message message;
  message.conference = conference;
  message.lines = {"Hello", mark::qmailDeluxe(quiplet)};
  return message;
}

// The sequences the terminal renderer writes: private modes (autowrap,
// cursor), the scroll region, cursor moves and colours.
const std::regex kRendererSequence(R"(\x1b\[(\?7[lh]|\?25[lh]|r|\d+;25r|\d+;\d+H|[0-9;]*m))");

// The escape sequences in `bytes` that are not the renderer's own.
std::vector<std::string> foreignSequences(const std::string& bytes) {
  std::vector<std::string> foreign;
  for (std::size_t at = bytes.find('\x1b'); at != std::string::npos; at = bytes.find('\x1b', at + 1)) {
    std::smatch match;
    std::string rest = bytes.substr(at, 24);
    if (!std::regex_search(rest, match, kRendererSequence, std::regex_constants::match_continuous)) {
      foreign.push_back(rest.substr(0, 8));
    }
  }
  return foreign;
}

bool isUtf8(const std::string& bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    auto lead = static_cast<unsigned char>(bytes[i]);
    std::size_t length = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xE  ? 3
                         : (lead >> 3) == 0x1E ? 4
                                               : 0;
    if (length == 0 || i + length > bytes.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

std::string joinedRows(TmuxSession& session) {
  std::string text;
  for (const std::string& row : session.rows()) text += row + "\n";
  return text;
}

// Presses a key at every pause until the run is over; returns every screen seen at a pause.
std::string answerPauses(TmuxSession& session, const ScratchDir& dir) {
  std::string seen;
  for (int pauses = 0; pauses < 40; ++pauses) {
    std::string shown;
    TmuxSession::waitFor([&] {
      shown = joinedRows(session);
      return pathExists(dir.file("done.txt")) || shown.find("Press any key") != std::string::npos ||
             shown.find("-more-") != std::string::npos;
    });
    seen += shown;
    if (pathExists(dir.file("done.txt"))) break;
    session.sendKeys({"x"});
    // The next pause is another screen: wait until this one has gone.
    TmuxSession::waitFor([&] { return pathExists(dir.file("done.txt")) || joinedRows(session) != shown; });
  }
  return seen;
}

}  // namespace

TEST(TerminalFaults, HostileNamesAndQuipletsReachTheTerminalAsGlyphsOnly) {
  SKIP_WITHOUT_TMUX();
  ScratchDir dir;
  installProgramCopy(dir.path());
  // A name keeps a byte that stands before a letter or digit, so these control bytes stay in the names.
  writeFile(dir.file("control.dat"), controlDat("Evil\x1b[2J\x1b]0;owned\x07"
                                                "Board",
                                                {{0,
                                                  "Main\x1b"
                                                  "cBoard"},
                                                 {1,
                                                  "Evil\x1b"
                                                  "7X\x07Y"},
                                                 {2,
                                                  "Bs\x08Z\x9b"
                                                  "6n"}}));
  MessageFile messages;
  messages.add(messageIn(0, "\x1b]0;owned\x07 title"));
  messages.add(messageIn(1, "\x1b[6n ask the terminal"));
  messages.add(messageIn(2,
                         "\x1b"
                         "c reset"));
  messages.add(messageIn(0, "back\x08\x08\x08\x08 space"));
  messages.add(messageIn(1,
                         "bell\x07\x07 and \x9b"
                         "31m"));
  writeFile(dir.file("messages.dat"), messages.bytes());
  // `script` keeps a copy of every byte the program writes to its terminal.
  writeFile(dir.file("run.sh"),
            scriptNotingModes("trap : INT\n", "script -q -e -f -c './quiplets messages.dat 2> err.txt' raw.bin"));
  TmuxSession session(dir.path(), "sh ./run.sh", 80, 25);
  ASSERT_TRUE(session.started());
  std::string seen = answerPauses(session, dir);
  ASSERT_TRUE(session.waitForTitle("finished"));
  ASSERT_EQ(readFile(dir.file("status.txt")), "0\n") << readFile(dir.file("err.txt"));

  std::string raw = readFile(dir.file("raw.bin"));
  ASSERT_FALSE(raw.empty());
  EXPECT_EQ(foreignSequences(raw), std::vector<std::string>{});
  EXPECT_TRUE(isUtf8(raw));
  EXPECT_EQ(readFile(dir.file("modes-after.txt")), readFile(dir.file("modes-before.txt")));
  // ESC is shown as a left arrow and 0x9B as a cent sign. A bell and a
  // backspace are the console's own operations, as on the DOS console: the
  // bell sounds and the backspace moves the cursor within the 80x25 screen;
  // neither reaches the terminal as part of a sequence.
  for (const char* glyphs : {"\u2190]0;owned title", "\u2190[6n ask the terminal", "\u2190c reset",
                             "bell and \u00a2"
                             "31m",
                             "Main\u2190cBoard",
                             "Evil\u2190"
                             "7X"}) {
    EXPECT_NE(seen.find(glyphs), std::string::npos) << glyphs << "\n" << seen;
  }
  EXPECT_EQ(raw.find('\x08'), std::string::npos);
}

TEST(TerminalFaults, CtrlCAtTheListingsMoreGivesTheTerminalBack) {
  SKIP_WITHOUT_TMUX();
  ScratchDir dir;
  installProgramCopy(dir.path());
  writeFile(dir.file("control.dat"), controlDat("MY BBS", {{0, "Main Board"}}));
  MessageFile messages;
  for (int i = 10; i < 40; ++i) messages.add(messageIn(0, "Quip " + std::to_string(i)));
  writeFile(dir.file("messages.dat"), messages.bytes());
  // A history older than the messages, which the run would add to after the listing.
  const std::string oldHistory = dosText({"1/5/94", "Main Board", "0", "5", "4", "3", "2", "1", "0", "0", "0", "15"});
  writeFile(dir.file("quiplets.sav"), oldHistory);
  setModificationTime(dir.file("quiplets.sav"), 640000000);
  writeFile(dir.file("run.sh"),
            scriptNotingModes("trap : INT\n", "./quiplets messages.dat /h /fquiplets.sav 2> err.txt"));
  TmuxSession session(dir.path(), "sh ./run.sh", 80, 25);
  ASSERT_TRUE(session.started());

  ASSERT_TRUE(session.waitForText("-more-"));
  session.sendKeys({"C-c"});
  ASSERT_TRUE(TmuxSession::waitForFile(dir.file("done.txt")));
  EXPECT_EQ(readFile(dir.file("status.txt")), "0\n");
  std::string err = readFile(dir.file("err.txt"));
  EXPECT_EQ(err, std::string("\a\n\tUser Break in ") + titleBanner + "\n");
  EXPECT_EQ(readFile(dir.file("modes-after.txt")), readFile(dir.file("modes-before.txt")));
  // The listing's page stands; the pause was not passed.
  std::string shown = joinedRows(session);
  EXPECT_NE(shown.find("Quip 10"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Quip 39"), std::string::npos) << shown;
  EXPECT_EQ(readFile(dir.file("quiplets.sav")), oldHistory);
}
