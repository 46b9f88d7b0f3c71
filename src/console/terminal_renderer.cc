/*
 * Turns model changes into escape sequences that gather in buffer_ and go out together at the end
 * of an update. update takes the terminal if it is not held, replays scrolls on the terminal and
 * the shadow alike, then draws where shadow and model differ. flush gives the terminal back, and
 * the next change takes it again with an unknown shadow, so everything is redrawn. The exit
 * variables mirror the holding state and the cursor for the restore action, which may run in a
 * signal handler and builds its bytes on the stack.
 */
#include "console/terminal_renderer.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "console/cp437.h"
#include "console/terminal_exit.h"
#include "platform/descriptor_io.h"

namespace {
constexpr std::string_view kAutowrapOff = "\x1b[?7l";
constexpr std::string_view kAutowrapOn = "\x1b[?7h";
constexpr std::string_view kCursorHidden = "\x1b[?25l";
constexpr std::string_view kCursorShown = "\x1b[?25h";
constexpr std::string_view kRegionOfScreen = "\x1b[1;25r";
constexpr std::string_view kRegionReset = "\x1b[r";
constexpr std::string_view kSgrReset = "\x1b[0m";

// What the exit paths need, kept where a signal handler may read it.
int exitFd = -1;
volatile std::sig_atomic_t exitHolding = 0;
volatile std::sig_atomic_t exitColumn = 1;
volatile std::sig_atomic_t exitRow = 1;

char* appendNumber(char* p, int value) {
  char digits[12];
  int n = 0;
  // Digits come out lowest first, so 25 is stored as 5, 2 and copied back reversed. The loop body
  // runs at least once, which gives 0 its digit; the value must not be negative.
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0 && n < 12);
  while (n > 0) *p++ = digits[--n];
  return p;
}

char* appendText(char* p, std::string_view text) {
  for (char c : text) *p++ = c;
  return p;
}

// Async-signal-safe: normal modes back, cursor at the model's cursor.
void restoreTerminalOutput() {
  if (!exitHolding || exitFd < 0) return;
  // Cleared before the write, so a signal arriving during it does not send the sequence a second
  // time.
  exitHolding = 0;
  // With the cursor inside the 80x25 screen the whole sequence takes at most 26 bytes.
  char bytes[64];
  char* p = bytes;
  p = appendText(p, kSgrReset);
  p = appendText(p, kRegionReset);
  p = appendText(p, kAutowrapOn);
  *p++ = '\x1b';
  *p++ = '[';
  p = appendNumber(p, exitRow);
  *p++ = ';';
  p = appendNumber(p, exitColumn);
  *p++ = 'H';
  p = appendText(p, kCursorShown);
  writeAllToDescriptor(exitFd, bytes,
                       static_cast<std::size_t>(p - bytes));  // a vanished terminal is not the report's business
}
}  // namespace

int ansiColourOf(int dosColour) {
  // DOS has blue in bit 0 and red in bit 2, ANSI the reverse, so the table swaps those bits: 1
  // (blue) becomes 4 and 3 (cyan) becomes 6.
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsi[dosColour & 7];
}

std::string sgrForAttribute(std::uint8_t attribute, std::uint8_t normalAttribute) {
  if (attribute == normalAttribute) return std::string(kSgrReset);
  int foreground = attribute & 0x0F;
  int background = (attribute >> 4) & 0x07;
  // With normal attribute 0x07, 0x1F has foreground 15 and background 1 and gives codes 97 and 44,
  // while 0x0F gives 97 and 49. Bit 7 of the attribute is not shown.
  int foregroundCode = foreground < 8 ? 30 + ansiColourOf(foreground) : 90 + ansiColourOf(foreground - 8);
  int backgroundCode = background == ((normalAttribute >> 4) & 0x07) ? 49 : 40 + ansiColourOf(background);
  return "\x1b[0;" + std::to_string(foregroundCode) + ";" + std::to_string(backgroundCode) + "m";
}

TerminalRenderer::TerminalRenderer(int fd)
    : output_([fd](std::string_view bytes) { writeAllToDescriptor(fd, bytes.data(), bytes.size()); }),
      fd_(fd),
      restoresOnExit_(true) {
  exitFd = fd;
  registerTerminalRestore(restoreTerminalOutput);
}

TerminalRenderer::TerminalRenderer(Output output, int terminalColumns)
    : output_(std::move(output)), terminalColumns_(terminalColumns) {}

TerminalRenderer::~TerminalRenderer() {
  // Only buffers the sequences that restore the modes, so writeOut has to follow.
  releaseTerminal();
  writeOut();
}

void TerminalRenderer::writeOut() {
  if (buffer_.empty()) return;
  output_(buffer_);
  buffer_.clear();
}

void TerminalRenderer::takeTerminal() {
  if (holding_) return;
  // After a hand-over others may have written anywhere: draw everything again.
  for (ShownRow& row : shown_) row.fill(ShownCell{});
  if (fd_ >= 0) {
    struct winsize size {};
    // The width is asked for at each taking, so a resize is noticed then. An unknown width becomes
    // 0, which is never 80 and so turns scroll replay off.
    terminalColumns_ = ::ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 0;
  }
  buffer_.append(kAutowrapOff);
  buffer_.append(kRegionOfScreen);
  shownAttribute_ = -1;
  holding_ = true;
  started_ = true;
  // Set while the mode sequences are still in the buffer, so a signal during their write already
  // finds something to restore.
  if (restoresOnExit_) exitHolding = 1;
}

void TerminalRenderer::releaseTerminal() {
  if (!holding_) return;
  buffer_.append(kSgrReset);
  buffer_.append(kRegionReset);  // this homes the cursor, so it is placed again
  buffer_.append(kAutowrapOn);
  moveCursor(cursorColumn_, cursorRow_);
  buffer_.append(kCursorShown);
  shownAttribute_ = -1;
  holding_ = false;
  if (restoresOnExit_) exitHolding = 0;
}

void TerminalRenderer::moveCursor(int column, int row) {
  buffer_ += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

void TerminalRenderer::setAttribute(std::uint8_t attribute, std::uint8_t normalAttribute) {
  if (shownAttribute_ == attribute) return;
  buffer_ += sgrForAttribute(attribute, normalAttribute);
  shownAttribute_ = attribute;
}

bool TerminalRenderer::scrollIsWorthReplaying(int top) const {
  if (terminalColumns_ != Screen::kColumns) return false;
  for (int r = top + 1; r <= Screen::kRows; ++r) {
    // Right after takeTerminal every cell is unknown, so moving rows would save nothing.
    for (const ShownCell& c : shown_[r - 1]) {
      if (c.known) return true;
    }
  }
  return false;
}

void TerminalRenderer::replayScrolls(const std::vector<int>& scrolls) {
  // takeTerminal and the end of this method both leave the region starting at row 1, so a new
  // region is sent only when a scroll has another top row.
  int region = 1;
  for (int top : scrolls) {
    // A scroll not replayed leaves the terminal as it was: the rows are redrawn.
    if (!scrollIsWorthReplaying(top)) continue;
    if (region != top) {
      buffer_ += "\x1b[" + std::to_string(top) + ";25r";
      region = top;
    }
    // The row that scrolls in is drawn afterwards; its blank takes the default colours.
    buffer_.append(kSgrReset);
    shownAttribute_ = -1;
    // A line feed scrolls the region only from its bottom row. The shadow rows then move the same
    // way, and row 25 becomes unknown so that drawRow paints it in full.
    moveCursor(1, Screen::kRows);
    buffer_.push_back('\n');
    for (int r = top; r < Screen::kRows; ++r) shown_[r - 1] = shown_[r];
    shown_[Screen::kRows - 1].fill(ShownCell{});
  }
  if (region != 1) buffer_.append(kRegionOfScreen);
}

void TerminalRenderer::drawRow(const Screen& screen, int row) {
  ShownRow& shown = shown_[row - 1];
  auto differs = [&](int column) {
    const Cell& cell = screen.cell(column, row);
    const ShownCell& s = shown[column - 1];
    return !s.known || s.ch != cell.ch || s.attr != cell.attr;
  };
  int first = 1;
  while (first <= Screen::kColumns && !differs(first)) ++first;
  if (first > Screen::kColumns) return;
  // The backward search needs no bound, since column `first` is known to differ. Everything
  // between the two ends is written, equal cells too: differences at columns 10 and 14 send 10 to
  // 14 after one cursor move.
  int last = Screen::kColumns;
  while (!differs(last)) --last;
  moveCursor(first, row);
  for (int column = first; column <= last; ++column) {
    const Cell& cell = screen.cell(column, row);
    setAttribute(cell.attr, screen.normalAttribute());
    appendGlyphUtf8(buffer_, cell.ch);
    shown[column - 1] = ShownCell{cell.ch, cell.attr, true};
  }
}

void TerminalRenderer::update(Screen& screen) {
  // restoresOnExit_ is tested first, so a renderer built on an Output does not use up the flag.
  // Dropping holding_ makes the next taking send the modes again and redraw.
  if (restoresOnExit_ && takeTerminalLost()) holding_ = false;  // a stop gave it back
  // Must be asked before takeChanges collects the changes.
  bool cellsChanged = screen.hasChanges();
  Screen::Changes changes = screen.takeChanges();
  bool cursorMoved = screen.cursorColumn() != cursorColumn_ || screen.cursorRow() != cursorRow_;
  // Stored even when nothing is drawn, because releaseTerminal places the cursor from these
  // fields.
  cursorColumn_ = screen.cursorColumn();
  cursorRow_ = screen.cursorRow();
  if (restoresOnExit_) {
    exitColumn = cursorColumn_;
    exitRow = cursorRow_;
  }
  if (cellsChanged) {
    takeTerminal();
    buffer_.append(kCursorHidden);
    replayScrolls(changes.scrolls);
    for (int row = 1; row <= Screen::kRows; ++row) drawRow(screen, row);
    moveCursor(cursorColumn_, cursorRow_);
    buffer_.append(kCursorShown);
  } else if (cursorMoved && started_) {
    // A cursor move alone does not take the terminal again after a flush; it only positions the
    // cursor.
    moveCursor(cursorColumn_, cursorRow_);
  }
  // Catches up with the model's count: 3 bells counted and 1 seen sends two.
  for (; bellsSeen_ < screen.bellCount(); ++bellsSeen_) buffer_.push_back('\a');
  writeOut();
}

void TerminalRenderer::flush() {
  // After a stop the modes are already back, so releaseTerminal then adds nothing.
  if (restoresOnExit_ && takeTerminalLost()) holding_ = false;
  releaseTerminal();
  writeOut();
}

void TerminalRenderer::finish(Screen& screen) {
  update(screen);
  flush();
}
