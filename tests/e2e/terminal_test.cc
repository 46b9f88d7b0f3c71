// The built program on a real terminal (a tmux pane): what it leaves on the
// screen, and the terminal's modes after it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/program_title.h"
#include "support/fixtures.h"
#include "support/run_program.h"
#include "support/tmux.h"

namespace {

// The code points of a UTF-8 row, one string each.
std::vector<std::string> cellsOf(const std::string& row) {
  std::vector<std::string> cells;
  for (std::size_t i = 0; i < row.size();) {
    auto b = static_cast<unsigned char>(row[i]);
    std::size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    cells.push_back(row.substr(i, length));
    i += length;
  }
  return cells;
}

std::string joined(const std::vector<std::string>& cells, std::size_t from, std::size_t to) {
  std::string text;
  for (std::size_t i = from; i < to && i < cells.size(); ++i) text += cells[i];
  return text;
}

TEST(TerminalEndToEnd, NoArgumentsLeaveTheBannerOnRowOneInColourAndTheModesSane) {
  SKIP_WITHOUT_TMUX();
  ScratchDir dir;
  installProgramCopy(dir.path());
  writeFile(dir.file("run.sh"), scriptNotingModes("", "./quiplets"));
  TmuxSession session(dir.path(), "sh ./run.sh", 80, 25);
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(session.waitForTitle("finished"));

  EXPECT_EQ(readFile(dir.file("status.txt")), "1\n");
  EXPECT_EQ(readFile(dir.file("modes-after.txt")), readFile(dir.file("modes-before.txt")));

  std::vector<std::string> rows = session.rows();
  ASSERT_GE(rows.size(), 1u);
  EXPECT_EQ(rows[0].rfind(titleBanner, 0), 0u) << rows[0];
  // The banner on blue in a bright foreground: white as the driver writes it,
  // light red once the help screen has written it again; after it the
  // terminal's own colours.
  std::string coloured = session.rowsWithColours()[0];
  std::string banner = std::string(titleBanner);
  bool white = coloured.rfind("\x1b[97m\x1b[44m" + banner, 0) == 0;
  bool lightRed = coloured.rfind("\x1b[91m\x1b[44m" + banner, 0) == 0;
  EXPECT_TRUE(white || lightRed) << coloured;
  std::string rest = coloured.substr(std::min(coloured.size(), banner.size() + 10));
  EXPECT_TRUE(rest.empty() || rest.rfind("\x1b[39m\x1b[49m", 0) == 0) << coloured;

  // The last screen stands, with the cursor left below what was written.
  auto [column, row] = session.cursor();
  EXPECT_EQ(column, 1);
  EXPECT_GE(row, 2);
  EXPECT_LE(row, 25);
  for (std::size_t r = static_cast<std::size_t>(row); r < rows.size(); ++r) EXPECT_EQ(rows[r], "") << "row " << r + 1;
  for (const std::string& text : rows) EXPECT_EQ(text.find("[?"), std::string::npos) << text;
}

TEST(TerminalEndToEnd, OnALargerTerminalNothingOutside80x25IsTouched) {
  SKIP_WITHOUT_TMUX();
  ScratchDir dir;
  installProgramCopy(dir.path());
  // Fill the whole 100x30 pane first, so that any cell the program touches shows.
  std::string fill =
      "i=1; while [ $i -le 30 ]; do printf '\\033[%d;1H%s' $i "
      "oooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooo; "
      "i=$((i+1)); done\n";
  writeFile(dir.file("run.sh"), scriptNotingModes(fill, "./quiplets"));
  TmuxSession session(dir.path(), "sh ./run.sh", 100, 30);
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(session.waitForTitle("finished"));

  std::vector<std::string> rows = session.rows();
  ASSERT_EQ(rows.size(), 30u);
  EXPECT_EQ(rows[0].rfind(titleBanner, 0), 0u) << rows[0];
  const std::string twenty(20, 'o'), eighty(80, 'o'), hundred(100, 'o');
  for (std::size_t r = 0; r < 25; ++r) {
    std::vector<std::string> cells = cellsOf(rows[r]);
    ASSERT_EQ(cells.size(), 100u) << "row " << r + 1 << ": " << rows[r];
    EXPECT_EQ(joined(cells, 80, 100), twenty) << "row " << r + 1;
    EXPECT_NE(joined(cells, 0, 80), eighty) << "row " << r + 1 << " was not drawn";
  }
  for (std::size_t r = 25; r < 30; ++r) EXPECT_EQ(rows[r], hundred) << "row " << r + 1;
  auto [column, row] = session.cursor();
  EXPECT_LE(column, 80);
  EXPECT_LE(row, 25);
  EXPECT_EQ(readFile(dir.file("modes-after.txt")), readFile(dir.file("modes-before.txt")));
}

// The first key the program reads is the output file's question; Ctrl-C there
// ends the run through the break handler.
TEST(TerminalEndToEnd, CtrlCAtAKeyReadEndsTheRunThroughTheBreakHandler) {
  SKIP_WITHOUT_TMUX();
  ScratchDir dir;
  installProgramCopy(dir.path());
  MessageFile messages;
  Message message;
  message.lines = {"Hello there"};
  messages.add(message);
  writeFile(dir.file("X.DAT"), messages.bytes());
  writeFile(dir.file("messages.dat"), messages.bytes());
  writeFile(dir.file("control.dat"), controlDat("MY BBS", {{0, "Main Board"}}));
  writeFile(dir.file("EXISTING.TXT"), "an earlier report\r\n");
  // The script's shell survives the interrupt and goes on to note the status.
  writeFile(dir.file("run.sh"), scriptNotingModes("trap : INT\n", "./quiplets X.DAT EXISTING.TXT 2> err.txt"));
  TmuxSession session(dir.path(), "sh ./run.sh", 80, 25);
  ASSERT_TRUE(session.started());

  // Wait for the question, or for the run to end without asking.
  TmuxSession::waitFor(
      [&] { return TmuxSession::fileHolds(dir.file("err.txt"), "Overwrite?") || pathExists(dir.file("done.txt")); });
  ASSERT_TRUE(TmuxSession::fileHolds(dir.file("err.txt"), "Overwrite?"))
      << "the program did not ask before overwriting; standard error: " << readFile(dir.file("err.txt"));
  session.sendKeys({"C-c"});
  ASSERT_TRUE(TmuxSession::waitForFile(dir.file("done.txt")));

  EXPECT_EQ(readFile(dir.file("status.txt")), "0\n");
  std::string err = readFile(dir.file("err.txt"));
  EXPECT_NE(err.find(std::string("\a\n\tUser Break in ") + titleBanner + "\n"), std::string::npos) << err;
  EXPECT_EQ(readFile(dir.file("modes-after.txt")), readFile(dir.file("modes-before.txt")));
  EXPECT_EQ(readFile(dir.file("EXISTING.TXT")), "an earlier report\r\n");
}

}  // namespace
