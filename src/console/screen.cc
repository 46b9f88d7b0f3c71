/*
 * Keeps the picture in memory and records what a renderer must do to catch up. Bytes go through
 * putVisible and lineFeed, which move the cursor and scroll at the bottom; each change marks its
 * row dirty or logs a scroll. takeChanges hands over that record and empties it.
 */
#include "console/screen.h"

Screen::Screen(std::uint8_t normalAttribute) : attribute_(normalAttribute), normalAttribute_(normalAttribute) {
  for (auto& row : cells_) row.fill(Cell{' ', normalAttribute});
}

void Screen::clear() {
  for (auto& row : cells_) row.fill(Cell{' ', attribute_});
  // Scrolls logged before a clear no longer matter and are dropped with the old picture.
  column_ = row_ = 1;
  dirty_.set();
  scrolls_.clear();
  cleared_ = true;
}

void Screen::gotoXY(int column, int row) {
  if (column < 1 || column > kColumns || row < 1 || row > kRows) return;
  column_ = column;
  row_ = row;
}

void Screen::setForeground(int colour) {
  // Keeps the upper four bits: attribute 0x1F with colour 12 becomes 0x1C.
  attribute_ = static_cast<std::uint8_t>((attribute_ & 0xF0) | (colour & 0x0F));
}

void Screen::setBackground(int colour) {
  // The mask 0x8F keeps the foreground and bit 7: attribute 0x07 with colour 1 becomes 0x17.
  attribute_ = static_cast<std::uint8_t>((attribute_ & 0x8F) | ((colour & 0x07) << 4));
}

void Screen::scrollUp(int topRow) {
  for (int r = topRow; r < kRows; ++r) {
    cells_[r - 1] = cells_[r];
    // The dirty flag travels with its row, so a change in row 5 not yet drawn is marked at row 4
    // after a full scroll.
    dirty_[static_cast<std::size_t>(r - 1)] = dirty_[static_cast<std::size_t>(r)];
  }
  cells_[kRows - 1].fill(Cell{' ', attribute_});
  // A long run of scrolls is cheaper to redraw than to replay.
  if (scrolls_.size() < 64) {
    scrolls_.push_back(topRow);
    markDirty(kRows);
  } else {
    // This scroll is not logged, so every row it moved has to be redrawn.
    for (int r = topRow; r <= kRows; ++r) markDirty(r);
  }
}

void Screen::lineFeed() {
  if (row_ < kRows) {
    ++row_;
  } else {
    scrollUp(1);
  }
}

void Screen::putVisible(std::uint8_t byte) {
  cells_[row_ - 1][column_ - 1] = Cell{byte, attribute_};
  markDirty(row_);
  if (column_ < kColumns) {
    ++column_;
  } else {
    column_ = 1;
    lineFeed();
  }
}

void Screen::write(std::string_view bytes) {
  for (char c : bytes) {
    auto byte = static_cast<std::uint8_t>(c);
    switch (byte) {
      case '\r': column_ = 1; break;
      // Moves down without touching the column; a new line from column 1 needs the carriage return
      // too.
      case '\n': lineFeed(); break;
      case '\b':
        if (column_ > 1) --column_;
        break;
      case '\a': ++bells_; break;
      default: putVisible(byte); break;
    }
  }
}

void Screen::writeGlyphs(std::string_view bytes) {
  for (char c : bytes) putVisible(static_cast<std::uint8_t>(c));
}

// The cursor stays, and on row 25 nothing moves up: the row is only blanked.
void Screen::deleteLine() { scrollUp(row_); }

void Screen::clearToEndOfLine() {
  for (int c = column_; c <= kColumns; ++c) cells_[row_ - 1][c - 1] = Cell{' ', attribute_};
  markDirty(row_);
}

std::string Screen::rowText(int row) const {
  std::string text;
  text.reserve(kColumns);
  for (const Cell& cell : cells_[row - 1]) text.push_back(static_cast<char>(cell.ch));
  return text;
}

std::string Screen::trimmedRow(int row) const {
  std::string text = rowText(row);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

Screen::Changes Screen::takeChanges() {
  Changes changes{dirty_, std::move(scrolls_), cleared_};
  dirty_.reset();
  // A moved-from vector has no promised content, so it is emptied explicitly.
  scrolls_.clear();
  cleared_ = false;
  return changes;
}
