/*
 * Draws the help screen on a test console and compares cells, cursor and attributes with fixed
 * expectations. runStep installs a fresh console, runs the drawing code and catches its end with
 * status 1; the screen is then read through console(), which still holds that console. The last
 * test reaches the same screen through a command line switch.
 */
#include "setup/help_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "model/program_title.h"
#include "setup/command_line.h"
#include "setup/settings_test_support.h"

namespace {

// Rows 3 to 16 of the help screen as the user sees them (0: an empty row).
const char* const kHelpRows[] = {
    "        Usage:     quiplets [d:][path]filename <output>",
    "",
    "        Switches:  /t - Quiplets Only           /u - Usage Report Only",
    "                   /b - Bar Chart Only          /n - Table Only",
    "                   /x - Total Bar Only          /w - Total by Conf Only",
    "                   /s - BIOS writes             /c - Screen color off",
    "                   /h - Historical data         /o - Overwrite output",
    "                   /a - ANSI output             /g - ASCII and ANSI output",
    "                   /i - Read Qwikmail.cfg       /q - Read QNet packet",
    "                   /d - Don't extr. control.dat /? - Help (this screen)",
    "                   /f[d:][path]filename - Save file (quiplets.sav default)",
    "",
    "        Note:      An extension of QWK and REP will extract the packet",
    "                   while DAT and MSG will bypass this step.",
};

// Every cell of a row has this attribute.
void expectRowAttribute(const Screen& screen, int row, std::uint8_t attribute) {
  // Columns count from 1, so the loop includes kColumns. A failed ASSERT leaves this helper alone,
  // and the calling test goes on to its next row.
  for (int column = 1; column <= Screen::kColumns; ++column) {
    ASSERT_EQ(screen.cell(column, row).attr, attribute) << "row " << row << " column " << column;
  }
}

}  // namespace

TEST(HelpScreen, ShowsEveryRowAndEndsWithStatusOne) {
  for (bool colour : {true, false}) {
    SCOPED_TRACE(colour ? "colours on" : "colours off");
    StepResult result = runStep([&] { showHelpScreen(colour); });
    const Screen& screen = console().screen();
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "\a");
    EXPECT_EQ(screen.trimmedRow(1), titleBanner);
    EXPECT_EQ(screen.trimmedRow(2), "");
    // Row 3 maps to kHelpRows[0] and row 16 to kHelpRows[13], the last of the 14 entries.
    for (int row = 3; row <= 16; ++row) EXPECT_EQ(screen.trimmedRow(row), kHelpRows[row - 3]) << "row " << row;
    EXPECT_EQ(screen.trimmedRow(17), "");
    // The closing notice: who makes the program and that it is free to use, above row 24.
    std::string notice;
    // Joining the rows lets the notice move within rows 18 to 23, but a phrase broken across two
    // rows would not be found, because a newline stands between them.
    for (int row = 18; row <= 23; ++row) notice += screen.trimmedRow(row) + "\n";
    EXPECT_NE(notice.find("The Quiplets Developers"), std::string::npos) << notice;
    EXPECT_NE(notice.find("free to use"), std::string::npos) << notice;
    EXPECT_EQ(screen.trimmedRow(24), "");
    EXPECT_EQ(screen.trimmedRow(25), "");
    EXPECT_EQ(screen.cursorColumn(), 1);
    EXPECT_EQ(screen.cursorRow(), 24);
    EXPECT_EQ(screen.attribute(), screen.normalAttribute());
  }
}

TEST(HelpScreen, ColoursBannerUsageAndNotice) {
  runStep([] { showHelpScreen(true); });
  const Screen& screen = console().screen();
  // An attribute is the background times 16 plus the foreground: 28 is 1 * 16 + 12, light red on
  // blue, and 31 is 1 * 16 + 15, white on blue.
  const std::uint8_t lightRedOnBlue = 28, whiteOnBlue = 31;
  for (int column = 1; column <= static_cast<int>(std::string(titleBanner).size()); ++column) {
    ASSERT_EQ(screen.cell(column, 1).attr, lightRedOnBlue) << column;
  }
  for (int row = 3; row <= 16; ++row) {
    // The check stops at the end of the row's text; the two empty rows have length 0 and check no
    // cell.
    std::size_t length = std::string(kHelpRows[row - 3]).size();
    for (int column = 1; column <= static_cast<int>(length); ++column) {
      ASSERT_EQ(screen.cell(column, row).attr, whiteOnBlue) << "row " << row << " column " << column;
    }
  }
  EXPECT_EQ(screen.cell(9, 18).attr, lightRedOnBlue);
  EXPECT_NE(screen.cell(9, 18).ch, ' ');
  EXPECT_EQ(screen.cell(80, 24).attr, lightRedOnBlue);  // the cleared screen is blue
}

TEST(HelpScreen, WithoutColoursEverythingTakesTheCurrentAttribute) {
  StepResult result = runStep([] {
    // The attribute has to be set inside the step, because runStep installs a new console first
    // and an earlier setting would be lost with the old one.
    console().setTextAttribute(0x4E);
    showHelpScreen(false);
  });
  EXPECT_EQ(result.status, 1);
  const Screen& screen = console().screen();
  for (int row = 1; row <= Screen::kRows; ++row) expectRowAttribute(screen, row, 0x4E);
  EXPECT_EQ(screen.attribute(), 0x4E);
}

TEST(HelpScreen, SwitchesBeforeTheQuestionMarkHaveActed) {
  Options options;
  Input input;
  // The group is worked through from the left: /c switches the colours off, then the question mark
  // draws the help screen, so its cells carry the normal attribute.
  ArgumentList args({"/c?"});
  StepResult result = runStep([&] { walkCommandLine(args.argc(), args.argv(), options, input); });
  EXPECT_EQ(result.status, 1);
  const Screen& screen = console().screen();
  EXPECT_EQ(screen.trimmedRow(3), kHelpRows[0]);
  for (int row = 1; row <= Screen::kRows; ++row) expectRowAttribute(screen, row, screen.normalAttribute());
}
