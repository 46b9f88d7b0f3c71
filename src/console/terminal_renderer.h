#pragma once
// The screen model drawn on a real terminal with VT/ANSI sequences, confined
// to rows 1-25 and columns 1-80 of a terminal of any size: autowrap off and a
// scroll region of rows 1-25 while it draws, explicit cursor positioning, each
// byte shown as its code page 437 glyph in UTF-8. A shadow of what the
// terminal shows is compared with the model after every operation, so only
// the cells that differ are written. Nothing is drawn before the model first
// changes, so an error before the first clear leaves the user's screen alone.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "console/renderer.h"
#include "console/screen.h"

/// The ANSI colour number (0-7) of a DOS colour 0-7 (black, blue, green, cyan, red, magenta, brown, grey).
int ansiColourOf(int dosColour);

/// The SGR sequence that shows `attribute`: the terminal's own colours for the
/// normal attribute, otherwise an explicit foreground (bright ones as 90-97)
/// and a background (the terminal's own where it equals the normal one).
std::string sgrForAttribute(std::uint8_t attribute, std::uint8_t normalAttribute);

/// Draws the model on a VT terminal.
class TerminalRenderer : public Renderer {
 public:
  using Output = std::function<void(std::string_view)>;

  /// Draws on the terminal `fd` and puts it back on every way out.
  explicit TerminalRenderer(int fd);
  /// Hands every buffered batch of bytes to `output` (tests), for a terminal
  /// `terminalColumns` wide.
  explicit TerminalRenderer(Output output, int terminalColumns = Screen::kColumns);
  ~TerminalRenderer() override;

  void update(Screen& screen) override;
  /// Writes what is buffered and gives the terminal back in its normal modes
  /// (for a key read or the standard error stream); the next change takes it again.
  void flush() override;
  void finish(Screen& screen) override;

 private:
  struct ShownCell {
    std::uint8_t ch = 0;
    std::uint8_t attr = 0;
    bool known = false;  // false: the terminal may show anything there
  };
  using ShownRow = std::array<ShownCell, Screen::kColumns>;

  void takeTerminal();
  void releaseTerminal();
  /// Whether moving the rows top+1..25 up on the terminal saves redrawing them.
  bool scrollIsWorthReplaying(int top) const;
  void replayScrolls(const std::vector<int>& scrolls);
  void drawRow(const Screen& screen, int row);
  void setAttribute(std::uint8_t attribute, std::uint8_t normalAttribute);
  void moveCursor(int column, int row);
  void writeOut();

  Output output_;
  int fd_ = -1;
  // A scroll region spans the terminal's whole width, so scrolls are replayed
  // only on a terminal exactly 80 columns wide; elsewhere the rows are redrawn.
  int terminalColumns_ = Screen::kColumns;
  bool restoresOnExit_ = false;
  bool started_ = false;     // something has been drawn
  bool holding_ = false;     // the terminal is in the drawing modes
  int shownAttribute_ = -1;  // the terminal's current SGR, -1 unknown
  int bellsSeen_ = 0;
  int cursorColumn_ = 1;
  int cursorRow_ = 1;
  std::array<ShownRow, Screen::kRows> shown_{};
  std::string buffer_;
};
