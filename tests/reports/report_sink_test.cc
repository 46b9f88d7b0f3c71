/*
 * Checks that a ReportSink replaces the escape bytes of foreign text with question marks when it
 * writes to a file, yet hands them unchanged to the screen.
 */
#include "reports/report_sink.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "support/fixtures.h"

namespace {
const std::string kEsc = "\x1b";
}

TEST(ReportSink, OutsideTextReachesAFileWithEachEscapeAsAQuestionMark) {
  for (bool ansiOutput : {false, true}) {
    ScratchDir dir;
    TextOutputFile file;
    ASSERT_TRUE(file.open(dir.file("R.TXT"), TextOutputFile::Mode::Truncate));
    ReportSink sink = ReportSink::toFile(file, ansiOutput);
    sink.ansi(ansi::kRed);
    sink.writeForeign("BBS" + kEsc + "[2J" + kEsc + kEsc);
    sink.endLine();
    sink.writeForeignLine("\t", kEsc + "]52;c;aGk=" + kEsc + "\\");
    sink.writeForeignLine("\t", "plain");
    // A line feed inside the text becomes CR LF, but no second tab follows it.
    sink.writeForeignLine("\t", "two\nlines" + kEsc);
    // write() keeps its escape byte, so the replacement belongs to the writeForeign calls alone.
    sink.write("own" + kEsc + "[0m");
    file.close();
    std::string expected = std::string(ansiOutput ? "\x1b[31m" : "") +
                           "BBS?[2J??\r\n\t?]52;c;aGk=?\\\r\n\tplain\r\n\ttwo\r\nlines?\r\nown\x1b[0m";
    EXPECT_EQ(readFile(dir.file("R.TXT")), expected) << ansiOutput;
  }
}

TEST(ReportSink, OutsideTextReachesTheScreenAsItIs) {
  auto previous = installConsole(makeTestConsole());
  ReportSink sink = ReportSink::toScreen(false);
  sink.writeForeign("A" + kEsc + "B");
  sink.writeForeignLine(" ", kEsc);
  // The screen model holds the byte; the renderers show it as its glyph.
  EXPECT_EQ(console().screen().cell(2, 1).ch, 0x1B);
  // "A", the escape and "B" fill columns 1 to 3 and the space column 4, so the second escape
  // stands in column 5.
  EXPECT_EQ(console().screen().cell(5, 1).ch, 0x1B);
  EXPECT_EQ(console().screen().cursorRow(), 2);
  installConsole(std::move(previous));
}
