// Runs of the built program on the screen of an 80x25 tmux pane: the paged
// quiplet listing, the summary box, the paged usage table, the last screen.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "e2e/expected_reports.h"
#include "support/fixtures.h"
#include "support/run_program.h"
#include "support/tmux.h"

namespace {

const std::string kPressAnyKey = "Press any key to continue...";

// Runs the program, notes its exit status, then marks the end by the pane's
// title (which changes no cell) and keeps the pane open for reading.
std::string runScript(const std::string& programLine) {
  return programLine +
         " 2> err.txt\n"
         "echo $? > status.txt\n"
         "printf '\\033]2;finished\\033\\\\'\n"
         "exec sleep 100000\n";
}

std::string number2(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

// 45 conferences (numbers 1 to 46 without 42, whose '*' byte would start a
// mark), one message each: 30 distinct quiplets, one repeated, the rest plain.
struct ScreenFixture {
  std::vector<ExpectedRow> rows;
  std::vector<std::string> sortedQuiplets;
};

ScreenFixture writeScreenFixture(const ScratchDir& dir) {
  ScreenFixture fixture;
  std::vector<Conference> conferences;
  MessageFile messages;
  int index = 0;
  for (int number = 1; number <= 46; ++number) {
    if (number == 42) continue;
    std::string name = "Conf " + std::to_string(number);
    conferences.push_back({number, name});
    ExpectedRow row{std::to_string(number), name, 0, 0, 0, 0, 1};
    Message m;
    m.conference = static_cast<std::uint16_t>(number);
    std::string markLine = "plain";
    if (index < 28) {
      markLine = mark::ezReader("Quiplet " + number2(index + 1));
      row.ezReader = 1;
    } else if (index == 28) {
      markLine = mark::qmailDeluxe("Quiplet 29");
      row.qMail = 1;
    } else if (index == 29) {
      markLine = mark::relayMail("Quiplet 30");
      row.relayMail = 1;
    } else if (index == 30) {
      markLine = mark::ezReader("Quiplet 01");
      row.ezReader = 1;
    }
    m.lines = {"Text", markLine};
    messages.add(m);
    fixture.rows.push_back(row);
    ++index;
  }
  writeFile(dir.file("control.dat"), controlDat("SCREEN BBS", conferences));
  writeFile(dir.file("MESSAGES.DAT"), messages.bytes());
  fixture.sortedQuiplets = {"* Quiplet 29", "1.00 Quiplet 30"};
  for (int i = 1; i <= 28; ++i) fixture.sortedQuiplets.push_back("Quiplet " + number2(i));
  return fixture;
}

// Waits until row `row` (1-based) of the pane reads `text`; returns the rows then.
std::vector<std::string> rowsOnceRowReads(TmuxSession& session, int row, const std::string& text) {
  std::vector<std::string> rows;
  TmuxSession::waitFor([&] {
    rows = session.rows();
    return static_cast<int>(rows.size()) >= row && rows[static_cast<std::size_t>(row - 1)] == text;
  });
  return rows;
}

// Waits until the pane's rows satisfy `condition`; returns the rows then.
std::vector<std::string> rowsOnce(TmuxSession& session,
                                  const std::function<bool(const std::vector<std::string>&)>& condition) {
  std::vector<std::string> rows;
  TmuxSession::waitFor([&] {
    rows = session.rows();
    return condition(rows);
  });
  return rows;
}

std::string rowOf(const std::vector<std::string>& rows, int row) {
  return static_cast<int>(rows.size()) >= row ? rows[static_cast<std::size_t>(row - 1)] : "<missing>";
}

std::string repeatedGlyph(int count, const std::string& glyph) {
  std::string out;
  for (int i = 0; i < count; ++i) out += glyph;
  return out;
}

}  // namespace

TEST(ScreenRun, ListingSummaryAndUsageTableArePagedAndTheLastScreenStands) {
  SKIP_WITHOUT_TMUX();
  ScratchDir dir;
  installProgramCopy(dir.path());
  ScreenFixture fixture = writeScreenFixture(dir);
  // /x: the charts show the totals only, so the run ends after one chart screen.
  writeFile(dir.file("run.sh"), runScript("./quiplets MESSAGES.DAT /x"));
  TmuxSession session(dir.path(), "sh ./run.sh", 80, 25);
  ASSERT_TRUE(session.started());

  // The listing: 24 quiplets, then "-more-" on row 25.
  std::vector<std::string> rows = rowsOnceRowReads(session, 25, "-more-");
  for (int i = 0; i < 24; ++i) EXPECT_EQ(rowOf(rows, i + 1), "        " + fixture.sortedQuiplets[i]) << "row " << i + 1;
  session.sendKeys({"Space"});

  // The rest on a cleared screen, then the pause before the summary.
  rows = rowsOnceRowReads(session, 25, kPressAnyKey);
  for (int i = 24; i < 30; ++i) EXPECT_EQ(rowOf(rows, i - 23), "        " + fixture.sortedQuiplets[i]);
  for (int r = 7; r <= 24; ++r) EXPECT_EQ(rowOf(rows, r), "") << "row " << r;
  session.sendKeys({"Space"});

  // The summary box in columns 20 to 62 of rows 11 to 16.
  const std::string bar = "\u2502";
  const std::string margin(19, ' ');
  rows = rowsOnceRowReads(session, 16, margin + "\u2514" + repeatedGlyph(41, "\u2500") + "\u2518");
  EXPECT_EQ(rowOf(rows, 11), margin + "\u250c" + repeatedGlyph(41, "\u2500") + "\u2510");
  EXPECT_EQ(rowOf(rows, 12), margin + bar + "  EZReader Quiplets                   29 " + bar);
  EXPECT_EQ(rowOf(rows, 13), margin + bar + "  QMail Quiplets                       1 " + bar);
  EXPECT_EQ(rowOf(rows, 14), margin + bar + "  RelayMail Quiplets                   1 " + bar);
  EXPECT_EQ(rowOf(rows, 15), margin + bar + "  Duplicate or blank Quiplets          1 " + bar);
  for (int r = 1; r <= 10; ++r) EXPECT_EQ(rowOf(rows, r), "") << "row " << r;
  rows = rowsOnceRowReads(session, 25, kPressAnyKey);
  session.sendKeys({"Space"});

  // The usage table: 19 rows on the first screen, 24 on the next, then the rest and the total block.
  rows = rowsOnceRowReads(session, 25, "-more-");
  char period[128];
  std::snprintf(period, sizeof period, "%-50s       %8s %2s %8s", "SCREEN BBS", "", " ", todayText().c_str());
  EXPECT_EQ(rowOf(rows, 1), period);
  EXPECT_EQ(rowOf(rows, 2), "\u250c" + repeatedGlyph(76, "\u2500") + "\u2510");
  EXPECT_EQ(rowOf(rows, 5), "");
  for (int i = 0; i < 19; ++i)
    EXPECT_EQ(rowOf(rows, i + 6), expectedTableRow(fixture.rows[i], true)) << "row " << i + 6;
  session.sendKeys({"Space"});

  rows = rowsOnceRowReads(session, 24, expectedTableRow(fixture.rows[42], true));
  for (int i = 19; i < 43; ++i)
    EXPECT_EQ(rowOf(rows, i - 18), expectedTableRow(fixture.rows[i], true)) << "row " << i - 18;
  EXPECT_EQ(rowOf(rows, 25), "-more-");
  session.sendKeys({"Space"});

  rows = rowsOnceRowReads(session, 25, kPressAnyKey);
  EXPECT_EQ(rowOf(rows, 1), expectedTableRow(fixture.rows[43], true));
  EXPECT_EQ(rowOf(rows, 2), expectedTableRow(fixture.rows[44], true));
  EXPECT_EQ(rowOf(rows, 3), std::string(19, ' ') + repeatedGlyph(58, "\u2500"));
  EXPECT_EQ(rowOf(rows, 4), expectedTableTotal(fixture.rows));
  EXPECT_EQ(rowOf(rows, 5), std::string(19, ' ') + repeatedGlyph(58, "\u2550"));
  session.sendKeys({"Space"});

  // The charts' pause on an empty screen, then the totals; a .dat input waits once more.
  rows = rowsOnce(session, [&](const std::vector<std::string>& now) {
    return rowOf(now, 25) == kPressAnyKey && rowOf(now, 1).empty() && rowOf(now, 3).empty();
  });
  for (int r = 1; r <= 24; ++r) EXPECT_EQ(rowOf(rows, r), "") << "row " << r;
  session.sendKeys({"Space"});
  // With /x no "Total:" heading: the bars start on row 8.
  const std::vector<std::string> totals = {"        EZReader \u2590" + repeatedGlyph(29, "\u2588") + " 29",
                                           "        QMail    \u2590\u2591 1",
                                           "        RelayMail\u2590\u2593 1",
                                           "        PCBoard  \u2590" + repeatedGlyph(14, "\u2593") + " 14",
                                           "",
                                           "                  45 Messages Analyzed"};
  rows = rowsOnce(session, [&](const std::vector<std::string>& now) {
    return rowOf(now, 25) == kPressAnyKey && rowOf(now, 13) == totals[5];
  });
  for (int r = 1; r <= 7; ++r) EXPECT_EQ(rowOf(rows, r), "") << "row " << r;
  for (int i = 0; i < 6; ++i) EXPECT_EQ(rowOf(rows, i + 8), totals[i]) << "row " << i + 8;
  session.sendKeys({"Space"});

  ASSERT_TRUE(session.waitForTitle("finished"));
  EXPECT_EQ(readFile(dir.file("status.txt")), "0\n") << readFile(dir.file("err.txt"));
  rows = session.rows();
  for (int i = 0; i < 6; ++i) EXPECT_EQ(rowOf(rows, i + 8), totals[i]) << "row " << i + 8;
  EXPECT_EQ(rowOf(rows, 25), "");
  EXPECT_EQ(session.cursor(), std::make_pair(1, 24));
}

TEST(ScreenRun, NoAtTheListingPauseEndsTheRunWithStatusOne) {
  SKIP_WITHOUT_TMUX();
  ScratchDir dir;
  installProgramCopy(dir.path());
  ScreenFixture fixture = writeScreenFixture(dir);
  writeFile(dir.file("run.sh"), runScript("./quiplets MESSAGES.DAT"));
  TmuxSession session(dir.path(), "sh ./run.sh", 80, 25);
  ASSERT_TRUE(session.started());

  std::vector<std::string> atPause = rowsOnceRowReads(session, 25, "-more-");
  ASSERT_EQ(rowOf(atPause, 24), "        " + fixture.sortedQuiplets[23]);
  session.sendKeys({"n"});
  ASSERT_TRUE(session.waitForTitle("finished"));
  EXPECT_EQ(readFile(dir.file("status.txt")), "1\n");
  EXPECT_EQ(session.rows(), atPause);
}

// The charts alone (/b): the reader form paged at 24 lines, each reader's bar in
// its colour on blue, the pause before the totals, and the last screen standing.
TEST(ScreenRun, BarChartsArePagedInTheirColours) {
  SKIP_WITHOUT_TMUX();
  ScratchDir dir;
  installProgramCopy(dir.path());
  // Nine conferences of one message each, the readers in turn.
  const std::vector<std::string> markLines = {mark::ezReader("one"), mark::qmailDeluxe("two"), mark::relayMail("three"),
                                              mark::proDoor(), "plain"};
  std::vector<Conference> conferences;
  MessageFile messages;
  for (int number = 1; number <= 9; ++number) {
    conferences.push_back({number, "Conf " + std::to_string(number)});
    Message m;
    m.conference = static_cast<std::uint16_t>(number);
    m.lines = {"Text", markLines[static_cast<std::size_t>(number - 1) % markLines.size()]};
    messages.add(m);
  }
  writeFile(dir.file("control.dat"), controlDat("CHART BBS", conferences));
  writeFile(dir.file("MESSAGES.DAT"), messages.bytes());
  writeFile(dir.file("run.sh"), runScript("./quiplets MESSAGES.DAT /b"));
  TmuxSession session(dir.path(), "sh ./run.sh", 80, 25);
  ASSERT_TRUE(session.started());

  const std::vector<std::string> barLines = {"        EZReader \u2590\u2588 1", "        QMail    \u2590\u2591 1",
                                             "        RelayMail\u2590\u2593 1", "        ProDoor  \u2590\u2592 1",
                                             "        PCBoard  \u2590\u2593 1"};
  auto label = [](int number) { return "  [" + std::to_string(number) + "] Conf " + std::to_string(number) + ":"; };

  // Each conference: a blank line, its label, its bar. The 24th line is
  // reached after the label of the eighth, so its bar opens the next screen.
  std::vector<std::string> rows = rowsOnceRowReads(session, 25, "-more-");
  for (int k = 1; k <= 7; ++k) {
    EXPECT_EQ(rowOf(rows, 3 * k - 2), "") << "row " << 3 * k - 2;
    EXPECT_EQ(rowOf(rows, 3 * k - 1), label(k));
    EXPECT_EQ(rowOf(rows, 3 * k), barLines[static_cast<std::size_t>(k - 1) % 5]);
  }
  EXPECT_EQ(rowOf(rows, 23), label(8));
  EXPECT_EQ(rowOf(rows, 24), "");
  // Labels white, each bar in its reader's colour (yellow, light grey, light
  // green, light magenta, light red), all on blue; tmux writes a colour where it changes.
  std::vector<std::string> coloured = session.rowsWithColours();
  ASSERT_GE(coloured.size(), 15u);
  EXPECT_NE(coloured[0].find("\x1b[44m"), std::string::npos) << coloured[0];
  const std::vector<std::string> glyphColours = {"[93m\u2588", "[37m\u2591", "[92m\u2593", "[95m\u2592", "[91m\u2593"};
  for (std::size_t k = 0; k < 5; ++k) {
    const std::string& row = coloured[3 * k + 2];
    std::string lineStart = barLines[k].substr(0, barLines[k].find("\u2590") + std::string("\u2590").size());
    EXPECT_EQ(row.rfind("\x1b[97m" + lineStart + "\x1b" + glyphColours[k] + "\x1b[97m 1", 0), 0u) << row;
    EXPECT_EQ(coloured[3 * k + 1].rfind("\x1b[97m" + label(static_cast<int>(k) + 1), 0), 0u) << coloured[3 * k + 1];
  }
  session.sendKeys({"Space"});

  rows = rowsOnceRowReads(session, 25, kPressAnyKey);
  EXPECT_EQ(rowOf(rows, 1), barLines[2]);
  EXPECT_EQ(rowOf(rows, 2), "");
  EXPECT_EQ(rowOf(rows, 3), label(9));
  EXPECT_EQ(rowOf(rows, 4), barLines[3]);
  session.sendKeys({"Space"});

  const std::string analysed = "                  9 Messages Analyzed";
  rows = rowsOnce(session, [&](const std::vector<std::string>& now) {
    return rowOf(now, 16) == analysed && rowOf(now, 25) == kPressAnyKey;
  });
  EXPECT_EQ(rowOf(rows, 9), "      Total:");
  const std::vector<std::string> totals = {"        EZReader \u2590\u2588\u2588 2",
                                           "        QMail    \u2590\u2591\u2591 2",
                                           "        RelayMail\u2590\u2593\u2593 2",
                                           "        ProDoor  \u2590\u2592\u2592 2", "        PCBoard  \u2590\u2593 1"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(rowOf(rows, 10 + i), totals[static_cast<std::size_t>(i)]);
  session.sendKeys({"Space"});

  ASSERT_TRUE(session.waitForTitle("finished"));
  EXPECT_EQ(readFile(dir.file("status.txt")), "0\n") << readFile(dir.file("err.txt"));
  rows = session.rows();
  EXPECT_EQ(rowOf(rows, 16), analysed);
  EXPECT_EQ(rowOf(rows, 25), "");
  EXPECT_EQ(session.cursor(), std::make_pair(1, 24));
}

// Without a report file the scan names each file it searches and writes one
// progress mark per read, the last read (which brings nothing) included.
TEST(ScreenRun, SearchingLineAndOneProgressMarkPerRead) {
  ScratchDir dir;
  writeFile(dir.file("control.dat"), controlDat("DOTS BBS", {{1, "General"}}));
  Message big;
  big.conference = 1;
  big.lines.assign(200, std::string(70, 'a'));  // two chunks of 10240 bytes, the second one partly filled
  MessageFile messages;
  messages.add(big);
  ASSERT_GT(messages.size(), 10240u);
  ASSERT_LT(messages.size(), 20480u);
  writeFile(dir.file("MESSAGES.DAT"), messages.bytes());

  // Standard input at its end answers every pause, so the run goes through.
  ProgramRun run = runQuipletsCopy(dir.path(), dir.path(), {"MESSAGES.DAT"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string searching = "\nSearching \"messages.dat\" for Quiplets...";
  std::size_t at = run.out.find(searching);
  ASSERT_NE(at, std::string::npos) << run.out;
  EXPECT_NE(run.out[at + searching.size()], '.') << run.out;
}

namespace {

// Every screen the run shows at a pause, and its last one: a key at each
// pause until the run is over.
std::vector<std::vector<std::string>> screensOfRun(const ScratchDir& dir, const std::string& programLine) {
  writeFile(dir.file("run.sh"), runScript(programLine));
  TmuxSession session(dir.path(), "sh ./run.sh", 80, 25);
  std::vector<std::vector<std::string>> screens;
  if (!session.started()) return screens;
  auto finished = [&] { return pathExists(dir.file("status.txt")); };
  for (int pauses = 0; pauses < 40; ++pauses) {
    std::vector<std::string> shown;
    TmuxSession::waitFor([&] {
      shown = session.rows();
      std::string last = rowOf(shown, 25);
      return finished() || last == "-more-" || last == kPressAnyKey;
    });
    if (finished()) break;
    screens.push_back(shown);
    session.sendKeys({"Space"});
    TmuxSession::waitFor([&] { return finished() || session.rows() != shown; });
  }
  EXPECT_TRUE(session.waitForTitle("finished"));
  screens.push_back(session.rows());
  EXPECT_EQ(readFile(dir.file("status.txt")), "0\n") << readFile(dir.file("err.txt"));
  return screens;
}

// A board whose BBS name, quiplets and mail program are these texts, as the
// packet holds them (the control file's conference names are ASCII letters
// and digits by its rules).
struct BoardTexts {
  std::string bbsName;
  std::string quiplets[3];
  std::string programLine;
};

void writeBoard(const ScratchDir& dir, const BoardTexts& texts) {
  writeFile(dir.file("control.dat"), controlDat(texts.bbsName, {{1, "General"}, {2, "Sysop"}}));
  MessageFile messages;
  for (int i = 0; i < 3; ++i) {
    Message m;
    m.conference = static_cast<std::uint16_t>(1 + i % 2);
    m.lines = {"Text", mark::ezReader(texts.quiplets[i])};
    if (i == 2) m.lines = {"Text", texts.programLine, mark::ezReader(texts.quiplets[i])};
    messages.add(m);
  }
  writeFile(dir.file("MESSAGES.DAT"), messages.bytes());
}

bool screensHold(const std::vector<std::vector<std::string>>& screens, const std::string& row) {
  for (const std::vector<std::string>& screen : screens) {
    for (const std::string& shown : screen) {
      if (shown == row) return true;
    }
  }
  return false;
}

}  // namespace

// The same board written in UTF-8 and in code page 437: in the walk modes
// the screens are the same cell for cell (padding included); by default the
// UTF-8 bytes show as the DOS screen shows them, a glyph per byte.
TEST(ScreenRun, InTheWalkModesAUtf8TextShowsInCodePage437GlyphsPaddedByItsCharacters) {
  SKIP_WITHOUT_TMUX();
  const BoardTexts utf8 = {
      "Caf\u00e9 Gr\u00f6\u00dfe BBS",
      {"Gr\u00fc\u00dfe aus K\u00f6ln \u25a0", "na\u00efve \u00bd\u00b0", "\u2592\u2591 \u00c9t\u00e9"},
      "--- Leseger\u00e4t 2.0"};
  const BoardTexts cp437 = {
      "Caf\x82 Gr\x94\xE1"
      "e BBS",
      {"Gr\x81\xE1"
       "e aus K\x94ln \xFE",
       "na\x8Bve \xAB\xF8", "\xB1\xB0 \x90t\x82"},
      "--- Leseger\x84t 2.0"};
  for (const char* walk : {"--blocks", "--programs"}) {
    SCOPED_TRACE(walk);
    ScratchDir utf8Dir;
    installProgramCopy(utf8Dir.path());
    writeBoard(utf8Dir, utf8);
    ScratchDir cp437Dir;
    installProgramCopy(cp437Dir.path());
    writeBoard(cp437Dir, cp437);
    const std::string line = std::string("./quiplets MESSAGES.DAT /x ") + walk;
    std::vector<std::vector<std::string>> utf8Screens = screensOfRun(utf8Dir, line);
    std::vector<std::vector<std::string>> cp437Screens = screensOfRun(cp437Dir, line);
    ASSERT_GE(utf8Screens.size(), 4u);
    EXPECT_EQ(utf8Screens, cp437Screens);
    EXPECT_TRUE(screensHold(utf8Screens, "        Gr\u00fc\u00dfe aus K\u00f6ln \u25a0"));
    // The period line: the BBS name in 50 columns, the dates at their places.
    char period[128];
    std::snprintf(period, sizeof period, "%36s       %8s %2s %8s", "", "", " ", todayText().c_str());
    EXPECT_TRUE(screensHold(utf8Screens, "Caf\u00e9 Gr\u00f6\u00dfe BBS" + std::string(period)));
  }

  // By default each byte is a glyph, as on DOS: "ü" (0xC3 0xBC) as "├╝".
  ScratchDir dir;
  installProgramCopy(dir.path());
  writeBoard(dir, utf8);
  std::vector<std::vector<std::string>> screens = screensOfRun(dir, "./quiplets MESSAGES.DAT /x");
  EXPECT_TRUE(screensHold(screens, "        Gr\u251c\u255d\u251c\u0192e aus K\u251c\u2562ln \u0393\u00fb\u00e1"));
}
