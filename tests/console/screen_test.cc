/*
 * Drives the in-memory 80x25 screen model with text and control bytes and checks cells, attributes
 * and the cursor. Coordinates are 1-based, column first. A new screen starts at the top left in
 * attribute 0x07, and each test builds its own, so none depends on another.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

#include <string>

TEST(Screen, WritingColumn80WrapsAtOnceSoCrLfLeavesAnEmptyRow) {
  Screen screen;
  screen.write(std::string(80, 'x'));
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_EQ(screen.cursorRow(), 2);
  // The wrap has already put the cursor at column 1 of row 2, so the CR changes nothing and the LF
  // moves on to row 3.
  screen.write("\r\nnext");
  EXPECT_EQ(screen.trimmedRow(1), std::string(80, 'x'));
  EXPECT_EQ(screen.trimmedRow(2), "");
  EXPECT_EQ(screen.trimmedRow(3), "next");
}

TEST(Screen, LineFeedKeepsTheColumnAndCarriageReturnGoesToColumnOne) {
  Screen screen;
  // The LF goes from column 3 of row 1 to column 3 of row 2, so "cd" fills columns 3 and 4; after
  // the CR, X lands in column 1.
  screen.write("ab\ncd\rX");
  EXPECT_EQ(screen.trimmedRow(1), "ab");
  EXPECT_EQ(screen.trimmedRow(2), "X cd");
  EXPECT_EQ(screen.cursorColumn(), 2);
}

TEST(Screen, ScrollingPastRow25BringsInARowInTheCurrentAttribute) {
  Screen screen;
  for (int i = 1; i <= 25; ++i) {
    screen.write("row " + std::to_string(i));
    // Row 25 gets no line end here, so the first scroll happens below, under the new attribute.
    if (i < 25) screen.write("\r\n");
  }
  screen.setAttribute(0x1F);
  screen.write("\r\n");
  EXPECT_EQ(screen.trimmedRow(1), "row 2");
  EXPECT_EQ(screen.trimmedRow(24), "row 25");
  EXPECT_EQ(screen.trimmedRow(25), "");
  EXPECT_EQ(screen.cell(1, 25).attr, 0x1F);
  EXPECT_EQ(screen.cell(1, 24).attr, 0x07);
  EXPECT_EQ(screen.cursorRow(), 25);
}

TEST(Screen, WrapOnTheLastCellOfTheScreenScrolls) {
  Screen screen;
  screen.gotoXY(80, 25);
  screen.write("z");
  EXPECT_EQ(screen.cursorRow(), 25);
  EXPECT_EQ(screen.cursorColumn(), 1);
  // The wrap scrolled at once, carrying the z from row 25 up to row 24.
  EXPECT_EQ(screen.cell(80, 24).ch, 'z');
}

TEST(Screen, BackspaceStopsAtColumnOneAndBellOnlySounds) {
  Screen screen;
  // From column 3 the backspaces go to 2, to 1 and then nowhere. They erase nothing: c replaces a,
  // and b stays.
  screen.write("ab\b\b\bc\a");
  EXPECT_EQ(screen.trimmedRow(1), "cb");
  EXPECT_EQ(screen.bellCount(), 1);
  EXPECT_EQ(screen.cursorColumn(), 2);
}

TEST(Screen, TabAndOtherControlBytesAreShownAsCharacters) {
  Screen screen;
  screen.write("\t\x1b\x01");
  // A tab fills one cell like any other byte, and the cell keeps the raw byte rather than a glyph.
  EXPECT_EQ(screen.cell(1, 1).ch, '\t');
  EXPECT_EQ(screen.cell(2, 1).ch, 0x1B);
  EXPECT_EQ(screen.cell(3, 1).ch, 0x01);
}

TEST(Screen, DeleteLineMovesRowsUpAndBlanksTheBottomInTheCurrentAttribute) {
  Screen screen;
  for (int i = 1; i <= 25; ++i) {
    screen.gotoXY(1, i);
    screen.write("r" + std::to_string(i));
  }
  screen.setAttribute(0x1C);
  screen.gotoXY(5, 10);
  screen.deleteLine();
  EXPECT_EQ(screen.trimmedRow(9), "r9");
  EXPECT_EQ(screen.trimmedRow(10), "r11");
  EXPECT_EQ(screen.trimmedRow(24), "r25");
  EXPECT_EQ(screen.trimmedRow(25), "");
  EXPECT_EQ(screen.cell(40, 25).attr, 0x1C);
  EXPECT_EQ(screen.cursorRow(), 10);
  EXPECT_EQ(screen.cursorColumn(), 5);
}

TEST(Screen, ClearToEndOfLineUsesTheCurrentAttributeAndKeepsTheCursor) {
  Screen screen;
  // One short of 80, so the cursor does not wrap to row 2. Clearing from column 10 includes that
  // column and leaves nine letters.
  screen.write(std::string(79, 'a'));
  screen.gotoXY(10, 1);
  screen.setAttribute(0x1F);
  screen.clearToEndOfLine();
  EXPECT_EQ(screen.trimmedRow(1), std::string(9, 'a'));
  EXPECT_EQ(screen.cell(9, 1).attr, 0x07);
  EXPECT_EQ(screen.cell(10, 1).attr, 0x1F);
  EXPECT_EQ(screen.cell(80, 1).attr, 0x1F);
  EXPECT_EQ(screen.cursorColumn(), 10);
}

TEST(Screen, ClearFillsWithTheCurrentAttributeAndHomesTheCursor) {
  Screen screen;
  screen.write("junk");
  screen.setAttribute(0x1F);
  screen.clear();
  EXPECT_EQ(screen.cell(1, 1).ch, ' ');
  EXPECT_EQ(screen.cell(80, 25).attr, 0x1F);
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_EQ(screen.cursorRow(), 1);
}

TEST(Screen, AttributesColourBackgroundAndNormalVideo) {
  Screen screen(0x07);
  // 28 is 0x1C, background 1 and foreground 12. Foreground 15 makes it 0x1F, or 31, and background
  // 0 then leaves 0x0F, or 15.
  screen.setAttribute(28);
  screen.setForeground(15);
  EXPECT_EQ(screen.attribute(), 31);
  screen.setBackground(0);
  EXPECT_EQ(screen.attribute(), 15);
  screen.setBackground(1);
  screen.setForeground(12);
  EXPECT_EQ(screen.attribute(), 28);
  screen.write("A");
  EXPECT_EQ(screen.cell(1, 1).attr, 28);
  screen.normalVideo();
  EXPECT_EQ(screen.attribute(), 0x07);
}

TEST(Screen, CursorOutsideTheScreenIsIgnored) {
  Screen screen;
  screen.gotoXY(10, 5);
  // Each pair lies one step beyond a different edge; such a move is dropped whole, not clamped.
  for (auto [c, r] : {std::pair{0, 1}, {81, 1}, {1, 0}, {1, 26}}) {
    screen.gotoXY(c, r);
    EXPECT_EQ(screen.cursorColumn(), 10);
    EXPECT_EQ(screen.cursorRow(), 5);
  }
}
