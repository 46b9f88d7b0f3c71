/*
 * Feeds the renderer's output to a small terminal emulator and compares the result with the screen
 * model cell by cell. A test changes the model, calls update, and then looks at the bytes sent,
 * the emulator's state, or both. The emulator is strict: a sequence or control byte it does not
 * know becomes a fault, which the comparison reports. Its default size is larger than 80x25 so
 * that drawing outside the model's area shows up.
 */
#include "console/terminal_renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/cp437.h"

namespace {

// A small VT terminal (100x30 unless told) that understands exactly the sequences the
// renderer may send and records anything else as a fault.
class VtTerminal {
 public:
  int kWidth = 100;
  int kHeight = 30;
  struct Cell {
    char32_t glyph = U'.';  // '.' marks a cell nobody wrote
    int foreground = -1;    // SGR colour code, -1 the terminal's own
    int background = -1;
  };

  VtTerminal(int width = 100, int height = 30)
      : kWidth(width),
        kHeight(height),
        bottom(height),
        cells_(static_cast<std::size_t>(height), std::vector<Cell>(static_cast<std::size_t>(width))) {}

  // Each helper returns the index of the next unread byte. Nothing is carried over between calls,
  // so a sequence split across two calls counts as a fault.
  void feed(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      auto b = static_cast<unsigned char>(bytes[i]);
      if (b == 0x1B) {
        i = escape(bytes, i);
      } else if (b == '\n') {
        lineFeed();
        ++i;
      } else if (b == '\a') {
        ++bells;
        // This takes in CR and tab too: apart from the line feed, the renderer has to move the
        // cursor by addressing it.
        ++i;
      } else if (b < 0x20 || b == 0x7F) {
        faults.push_back("raw control byte " + std::to_string(b));
        ++i;
      } else {
        i = glyph(bytes, i);
      }
    }
  }

  // Column first and row second, both from 1, as in Screen.
  const Cell& at(int x, int y) const { return cells_[y - 1][x - 1]; }
  // Changes a cell without the renderer knowing, as output from elsewhere would.
  void scribble(int x, int y) { cells_[y - 1][x - 1].glyph = U'#'; }

  int column = 1, row = 1;
  int top = 1, bottom;
  bool autowrap = true, cursorShown = true;
  int bells = 0;
  int foreground = -1, background = -1;
  std::vector<std::string> faults;

 private:
  // Parses one CSI sequence and applies it. If no '[' follows, only the ESC is skipped and the
  // next byte is read as ordinary input.
  std::size_t escape(std::string_view s, std::size_t i) {
    if (i + 1 >= s.size() || s[i + 1] != '[') {
      faults.push_back("ESC not starting a CSI");
      return i + 1;
    }
    std::size_t j = i + 2;
    bool isPrivate = j < s.size() && s[j] == '?';
    if (isPrivate) ++j;
    std::vector<int> params;
    std::string number;
    while (j < s.size() && ((s[j] >= '0' && s[j] <= '9') || s[j] == ';')) {
      if (s[j] == ';') {
        params.push_back(number.empty() ? 0 : std::stoi(number));
        number.clear();
      } else {
        number.push_back(s[j]);
      }
      ++j;
    }
    // The last number has no ';' after it and is added here. "7;25" gives {7, 25}, while a
    // sequence without parameters leaves the list empty, which the cases below treat as the
    // default.
    if (!number.empty() || !params.empty()) params.push_back(number.empty() ? 0 : std::stoi(number));
    if (j >= s.size()) {
      faults.push_back("unfinished CSI");
      return j;
    }
    char final = s[j];
    if (isPrivate && (final == 'h' || final == 'l') && params.size() == 1) {
      bool on = final == 'h';
      if (params[0] == 7)
        autowrap = on;
      else if (params[0] == 25)
        cursorShown = on;
      else
        faults.push_back("unknown mode");
    } else if (!isPrivate && final == 'H' && params.size() == 2) {
      row = std::min(params[0], kHeight);
      column = std::min(params[1], kWidth);
    } else if (!isPrivate && final == 'r' && params.size() <= 2) {
      // Setting the region homes the cursor, so the renderer must address it again afterwards.
      // Without parameters the region is the full height.
      top = params.empty() ? 1 : params[0];
      bottom = params.empty() ? kHeight : params[1];
      row = column = 1;
    } else if (!isPrivate && final == 'm') {
      if (params.empty()) params.push_back(0);
      for (int p : params) sgr(p);
    } else {
      faults.push_back(std::string("unknown sequence ending ") + final);
    }
    return j + 1;
  }

  // Knows the reset, the 16 foregrounds, the 8 plain backgrounds and the two defaults. Bold or a
  // bright background is a fault.
  void sgr(int p) {
    if (p == 0)
      foreground = background = -1;
    else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97))
      foreground = p;
    else if (p == 39)
      foreground = -1;
    else if (p >= 40 && p <= 47)
      background = p;
    else if (p == 49)
      background = -1;
    else
      faults.push_back("unknown SGR " + std::to_string(p));
  }

  std::size_t glyph(std::string_view s, std::size_t i) {
    auto b = static_cast<unsigned char>(s[i]);
    int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    // The lead byte gives its low bits and each following byte six more. For ─, E2 94 80, that is
    // 0x2, then 0x94, then 0x2500.
    char32_t c = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    cells_[row - 1][column - 1] = Cell{c, foreground, background};
    // In the last column the cursor stays put. With autowrap on this is a fault, so on an
    // 80-column terminal the renderer must switch autowrap off before it fills a row.
    if (column < kWidth)
      ++column;
    else if (autowrap)
      faults.push_back("wrapped at the terminal's edge");
    return i + static_cast<std::size_t>(length);
  }

  void lineFeed() {
    // Only a line feed on the region's bottom row scrolls. It moves rows over the terminal's full
    // width and fills the new one with spaces, so on a terminal wider than 80 columns it also
    // overwrites the untouched '.' cells at the right, which the comparison would catch.
    if (row == bottom) {
      for (int r = top; r < bottom; ++r) cells_[r - 1] = cells_[r];
      cells_[bottom - 1].assign(static_cast<std::size_t>(kWidth), Cell{U' ', -1, background});
    } else if (row < kHeight) {
      ++row;
    }
  }

  std::vector<std::vector<Cell>> cells_;
};

// DOS and SGR swap the red and blue bits: DOS 1 is blue, code 34, and DOS 4 is red, code 31.
// Colours 8 to 15 use the bright codes from 90.
int expectedForeground(int dos) {
  static constexpr int kCodes[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
  return kCodes[dos];
}

// Joins a model, an emulator and a renderer whose output goes to both the emulator and the logs.
// The renderer is declared last, so everything its callback touches is built before it and
// destroyed after it. The callback holds this, so a rig must stay where it was built.
struct Rig {
  explicit Rig(int width = 100, int height = 30)
      : terminal(width, height),
        renderer(
            [this](std::string_view bytes) {
              stream.append(bytes);
              last.append(bytes);
              terminal.feed(bytes);
            },
            width) {}
  Screen screen;
  VtTerminal terminal;
  std::string stream;
  std::string last;
  TerminalRenderer renderer;

  // Returns only the bytes of this update; stream keeps those of the whole test.
  std::string update() {
    last.clear();
    renderer.update(screen);
    return last;
  }

  // The 80x25 area shows the model, cell for cell; nothing outside it was written.
  void expectTerminalShowsModel() {
    for (int r = 1; r <= terminal.kHeight; ++r) {
      for (int c = 1; c <= terminal.kWidth; ++c) {
        const VtTerminal::Cell& shown = terminal.at(c, r);
        if (r > Screen::kRows || c > Screen::kColumns) {
          ASSERT_EQ(shown.glyph, U'.') << "drawn outside 80x25 at column " << c << " row " << r;
          continue;
        }
        const Cell& cell = screen.cell(c, r);
        ASSERT_EQ(shown.glyph, cp437Glyph(cell.ch)) << "column " << c << " row " << r;
        // The normal attribute must appear as the terminal's own colours, not as an explicit grey
        // on black.
        if (cell.attr == screen.normalAttribute()) {
          ASSERT_EQ(shown.foreground, -1) << "column " << c << " row " << r;
          ASSERT_EQ(shown.background, -1) << "column " << c << " row " << r;
        } else {
          ASSERT_EQ(shown.foreground, expectedForeground(cell.attr & 0x0F)) << "column " << c << " row " << r;
          int bg = (cell.attr >> 4) & 7;
          // Bit 7 of the attribute is left out. Background 0 is the terminal's own; background 1
          // has foreground code 34 and so becomes 44.
          ASSERT_EQ(shown.background, bg == 0 ? -1 : 40 + (expectedForeground(bg) - 30))
              << "column " << c << " row " << r;
        }
      }
    }
    // The message is evaluated only on failure, when the list has a first element.
    EXPECT_TRUE(terminal.faults.empty()) << terminal.faults.front();
  }
};

TEST(TerminalRenderer, ShowsBoxBlockAndControlBytesAsTheirGlyphs) {
  Rig rig;
  rig.screen.clear();
  rig.screen.write("\xC4\xDB\xB0\xB1\xB2\xDE\xFE\x1B\x01\x7F");
  rig.update();
  // Finding the glyphs side by side also shows that cells sharing an attribute are sent with no
  // sequence between them.
  EXPECT_NE(rig.stream.find("─█░▒▓▐■←☺⌂"), std::string::npos);
  rig.expectTerminalShowsModel();
  // Every ESC in the stream starts one of the renderer's own sequences.
  for (std::size_t i = rig.stream.find('\x1b'); i != std::string::npos; i = rig.stream.find('\x1b', i + 1)) {
    ASSERT_EQ(rig.stream[i + 1], '[');
  }
}

TEST(TerminalRenderer, MapsTheSixteenDosColoursToTheTerminalsColours) {
  Rig rig;
  rig.screen.clear();
  for (int colour = 0; colour < 16; ++colour) {
    rig.screen.setAttribute(static_cast<std::uint8_t>(0x10 | colour));  // on blue
    rig.screen.write("x");
    // Only the low three bits reach the background: colour 9 gives 0x1F, the same as colour 1.
    rig.screen.setAttribute(static_cast<std::uint8_t>(((colour << 4) & 0x70) | 0x0F));  // white on colour & 7
    rig.screen.write("y");
  }
  rig.update();
  for (int colour = 0; colour < 16; ++colour) {
    // Each colour takes two columns, x and then y, so the x of colour 3 is in column 7.
    const VtTerminal::Cell& x = rig.terminal.at(2 * colour + 1, 1);
    EXPECT_EQ(x.foreground, expectedForeground(colour)) << "DOS colour " << colour;
    EXPECT_EQ(x.background, 44);
  }
  rig.expectTerminalShowsModel();
  EXPECT_EQ(sgrForAttribute(0x1F, 0x07), "\x1b[0;97;44m");
}

TEST(TerminalRenderer, NormalAttributeUsesTheTerminalsOwnColours) {
  Rig rig;
  rig.screen.clear();
  rig.screen.setAttribute(0x1F);
  rig.screen.write("A");
  rig.screen.normalVideo();
  rig.screen.write("B");
  rig.screen.setAttribute(0x0E);  // yellow on the normal background
  rig.screen.write("C");
  rig.update();
  EXPECT_EQ(rig.terminal.at(2, 1).foreground, -1);
  EXPECT_EQ(rig.terminal.at(2, 1).background, -1);
  EXPECT_EQ(rig.terminal.at(3, 1).foreground, 93);
  EXPECT_EQ(rig.terminal.at(3, 1).background, -1);
  // Going back to the normal attribute takes a bare reset, with no colour codes after it.
  EXPECT_NE(rig.stream.find("\x1b[0mB"), std::string::npos);
  rig.expectTerminalShowsModel();
}

TEST(TerminalRenderer, StaysInside80x25AndTracksWrapScrollAndDeleteLine) {
  Rig rig;
  rig.screen.clear();
  rig.update();
  rig.expectTerminalShowsModel();
  EXPECT_FALSE(rig.terminal.autowrap);
  EXPECT_EQ(rig.terminal.bottom, 25);
  for (int i = 0; i < 40; ++i) {
    // From the 25th line on, each line end scrolls, and the row brought in takes this attribute,
    // so blank rows of both colours have to be matched.
    rig.screen.setAttribute(static_cast<std::uint8_t>(i % 3 == 0 ? 0x1F : 0x07));
    rig.screen.write(std::string(static_cast<std::size_t>(i % 90), static_cast<char>('a' + i % 26)) + "\r\n");
    rig.update();
    rig.expectTerminalShowsModel();
  }
  rig.screen.gotoXY(1, 7);
  rig.screen.deleteLine();
  rig.screen.gotoXY(70, 3);
  rig.screen.clearToEndOfLine();
  rig.screen.gotoXY(80, 25);
  // The block fills the last cell, which wraps and scrolls at once; the "!" then lands in column 1
  // of row 25.
  rig.screen.write("\xDB!");
  rig.update();
  rig.expectTerminalShowsModel();
  EXPECT_EQ(rig.terminal.row, rig.screen.cursorRow());
  EXPECT_EQ(rig.terminal.column, rig.screen.cursorColumn());
}

TEST(TerminalRenderer, ReplaysAScrollInsteadOfRedrawingTheScreen) {
  // The terminal is exactly as wide as the model, so scrolling a region moves nothing that is not
  // the model's.
  Rig rig(80, 25);
  rig.screen.clear();
  for (int i = 1; i <= 25; ++i) rig.screen.write("line " + std::to_string(i) + (i < 25 ? "\r\n" : ""));
  rig.update();
  rig.screen.write("\r\nlast");
  std::string bytes = rig.update();
  // One line feed on the bottom row is the whole scroll; after it only the new text needs drawing.
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 1);
  EXPECT_EQ(bytes.find("line"), std::string::npos) << "rows 1-24 were drawn again";
  rig.expectTerminalShowsModel();

  rig.screen.gotoXY(1, 7);
  rig.screen.deleteLine();
  bytes = rig.update();
  // Deleting row 7 is sent as a scroll of rows 7 to 25 alone. The region must then return to rows
  // 1 to 25, or later scrolls would move the wrong rows.
  EXPECT_NE(bytes.find("\x1b[7;25r"), std::string::npos);
  EXPECT_EQ(bytes.find("line"), std::string::npos) << "rows below 7 were drawn again";
  EXPECT_EQ(rig.terminal.bottom, 25);
  EXPECT_EQ(rig.terminal.top, 1);
  rig.expectTerminalShowsModel();
}

TEST(TerminalRenderer, RedrawsRowsOnAWiderTerminalSinceARegionScrollSpansItsWidth) {
  Rig rig(100, 30);
  rig.screen.clear();
  for (int i = 1; i <= 25; ++i) rig.screen.write("line " + std::to_string(i) + (i < 25 ? "\r\n" : ""));
  rig.update();
  rig.screen.write("\r\nlast");
  std::string bytes = rig.update();
  // A line feed here would also move columns 81 to 100, so the changed rows are drawn again
  // instead.
  EXPECT_EQ(bytes.find('\n'), std::string::npos);
  rig.expectTerminalShowsModel();
}

TEST(TerminalRenderer, DrawsNothingBeforeTheModelFirstChanges) {
  Rig rig;
  rig.screen.gotoXY(5, 5);
  // Moving the cursor is not a change to draw. A bell passes through without the terminal being
  // taken over, so finish has no modes to undo and adds no bytes.
  EXPECT_EQ(rig.update(), "");
  rig.screen.write("\a");
  EXPECT_EQ(rig.update(), "\a");
  rig.renderer.finish(rig.screen);
  EXPECT_EQ(rig.stream, "\a");
}

TEST(TerminalRenderer, SoundsOneBellForEachBellOfTheModel) {
  Rig rig;
  rig.screen.clear();
  rig.screen.write("a\a\ab\a");
  std::string bytes = rig.update();
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\a'), 3);
  EXPECT_EQ(rig.terminal.bells, 3);
  // Bells already sounded are not repeated by an update that has no new ones.
  EXPECT_EQ(rig.update().find('\a'), std::string::npos);
}

TEST(TerminalRenderer, FinishLeavesTheScreenStandingAndTheModesNormal) {
  Rig rig;
  rig.screen.clear();
  rig.screen.setAttribute(0x1F);
  rig.screen.write("banner\r\n");
  rig.screen.gotoXY(10, 24);
  rig.update();
  rig.renderer.finish(rig.screen);
  rig.expectTerminalShowsModel();
  EXPECT_TRUE(rig.terminal.autowrap);
  EXPECT_TRUE(rig.terminal.cursorShown);
  EXPECT_EQ(rig.terminal.top, 1);
  // The region goes back to all 30 rows of the terminal, not to the model's 25.
  EXPECT_EQ(rig.terminal.bottom, rig.terminal.kHeight);
  EXPECT_EQ(rig.terminal.foreground, -1);
  EXPECT_EQ(rig.terminal.background, -1);
  EXPECT_EQ(rig.terminal.column, 10);
  EXPECT_EQ(rig.terminal.row, 24);
}

TEST(TerminalRenderer, RedrawsEverythingAfterHandingTheTerminalOver) {
  Rig rig;
  rig.screen.clear();
  rig.screen.write("question follows");
  rig.update();
  rig.renderer.flush();  // a key read or the standard error stream comes next
  EXPECT_TRUE(rig.terminal.autowrap);
  EXPECT_EQ(rig.terminal.column, rig.screen.cursorColumn());
  // One damaged cell lies in the text and the other in a blank row. The "!" touches neither, so
  // they are repaired only if the flush made the renderer forget what it had drawn.
  rig.terminal.scribble(3, 1);
  rig.terminal.scribble(40, 12);
  rig.screen.write("!");
  rig.update();
  rig.expectTerminalShowsModel();
  EXPECT_FALSE(rig.terminal.autowrap);
}

}  // namespace
