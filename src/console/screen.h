#pragma once
// The 80x25 text screen as the DOS console kept it: cells of a byte and an
// attribute, a 1-based cursor, the current and the normal attribute. Writing
// column 80 moves the cursor at once to column 1 of the next row, past row 25
// the screen scrolls up, and rows that scroll in or that deleting a line
// leaves at the bottom take the current attribute.

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// One character cell of the screen.
struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
};

/// The screen model; the renderers draw it, tests read it.
class Screen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  explicit Screen(std::uint8_t normalAttribute = 0x07);

  void clear();
  /// Moves the cursor; a position outside the screen is ignored.
  void gotoXY(int column, int row);
  void setAttribute(std::uint8_t attribute) { attribute_ = attribute; }
  void setForeground(int colour);
  void setBackground(int colour);
  void normalVideo() { attribute_ = normalAttribute_; }
  /// Writes bytes at the cursor: CR, LF, backspace and bell act, every other byte is shown.
  void write(std::string_view bytes);
  /// Writes bytes at the cursor, each shown as its glyph: none acts, not even CR or LF.
  void writeGlyphs(std::string_view bytes);
  void deleteLine();
  void clearToEndOfLine();

  const Cell& cell(int column, int row) const { return cells_[row - 1][column - 1]; }
  /// The 80 bytes of a row (1-based).
  std::string rowText(int row) const;
  /// The row without its trailing spaces.
  std::string trimmedRow(int row) const;
  int cursorColumn() const { return column_; }
  int cursorRow() const { return row_; }
  std::uint8_t attribute() const { return attribute_; }
  std::uint8_t normalAttribute() const { return normalAttribute_; }
  int bellCount() const { return bells_; }

  /// What changed since the last call, for a renderer: rows to redraw, and the
  /// scrolls (by the top row of the region that moved up one row) in order.
  struct Changes {
    std::bitset<kRows> dirtyRows;
    std::vector<int> scrolls;
    bool cleared = false;
  };
  Changes takeChanges();
  bool hasChanges() const { return dirty_.any() || !scrolls_.empty() || cleared_; }

 private:
  void scrollUp(int topRow);  // rows topRow+1..25 move up, row 25 blank
  void lineFeed();
  void putVisible(std::uint8_t byte);
  void markDirty(int row) { dirty_.set(static_cast<std::size_t>(row - 1)); }

  std::array<std::array<Cell, kColumns>, kRows> cells_;
  int column_ = 1;
  int row_ = 1;
  std::uint8_t attribute_;
  std::uint8_t normalAttribute_;
  int bells_ = 0;
  std::bitset<kRows> dirty_;
  std::vector<int> scrolls_;
  bool cleared_ = false;
};
