#include "reports/report_sink.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "reports/console_sinks.h"
#include "reports/file_sinks.h"
#include "support/fixtures.h"

namespace {
const std::string kEsc = "\x1b";
}

TEST(ReportSink, OutsideTextReachesAFileWithEachEscapeAsAQuestionMark) {
  for (bool ansiOutput : {false, true}) {
    ScratchDir dir;
    TextOutputFile file;
    ASSERT_TRUE(file.open(dir.file("R.TXT"), TextOutputFile::Mode::Truncate));
    std::unique_ptr<ReportSink> sinkForm = makeFileSink(file, ReportForm{ansiOutput});
    ReportSink& sink = *sinkForm;
    sink.ansi(ansi::kRed);
    sink.writeForeign("BBS" + kEsc + "[2J" + kEsc + kEsc);
    sink.endLine();
    sink.writeForeignLine("\t", kEsc + "]52;c;aGk=" + kEsc + "\\");
    sink.writeForeignLine("\t", "plain");
    sink.writeForeignLine("\t", "two\nlines" + kEsc);
    sink.write("own" + kEsc + "[0m");
    file.close();
    std::string expected = std::string(ansiOutput ? "\x1b[31m" : "") +
                           "BBS?[2J??\r\n\t?]52;c;aGk=?\\\r\n\tplain\r\n\ttwo\r\nlines?\r\nown\x1b[0m";
    EXPECT_EQ(readFile(dir.file("R.TXT")), expected) << ansiOutput;
  }
}

TEST(ReportSink, OutsideTextReachesTheScreenAsItIs) {
  auto previous = installConsole(makeTestConsole());
  std::unique_ptr<ReportSink> sinkForm = makeConsoleSink(false);
  ReportSink& sink = *sinkForm;
  sink.writeForeign("A" + kEsc + "B");
  sink.writeForeignLine(" ", kEsc);
  // The screen model holds the byte; the renderers show it as its glyph.
  EXPECT_EQ(console().screen().cell(2, 1).ch, 0x1B);
  EXPECT_EQ(console().screen().cell(5, 1).ch, 0x1B);
  EXPECT_EQ(console().screen().cursorRow(), 2);
  installConsole(std::move(previous));
}

TEST(ReportSink, EachFileFormWritesOneDrawingInItsOwnBytes) {
  // A text from outside that is UTF-8 and holds an ESC, in 8 columns with a suffix.
  const std::string foreign = "Caf\xC3\xA9" + kEsc;
  struct Case {
    const char* what;
    ReportForm form;
    std::string bytes;
  };
  const std::string cp437 = "\xC4" + std::string("Caf\xC3\xA9?: \r\n\tq?\r\n");
  const std::string utf8 = "\xE2\x94\x80" + std::string("Caf\xC3\xA9\xE2\x86\x90:  \n\tq\xE2\x86\x90\n");
  for (const Case& c : {Case{"code page 437", {false, ReportCharset::Cp437}, cp437},
                        Case{"code page 437 with ANSI", {true, ReportCharset::Cp437}, "\x1b[31m" + cp437},
                        Case{"UTF-8", {false, ReportCharset::Utf8}, utf8},
                        Case{"UTF-8 with ANSI", {true, ReportCharset::Utf8}, "\x1b[31m" + utf8}}) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    TextOutputFile file;
    ASSERT_TRUE(file.open(dir.file("R.TXT"), TextOutputFile::Mode::Truncate, reportLineEnds(c.form.charset)));
    std::unique_ptr<ReportSink> sink = makeFileSink(file, c.form);
    EXPECT_FALSE(sink->onScreen());
    sink->ansi(ansi::kRed);
    sink->textColour(colour::kYellow);
    sink->write("\xC4");
    sink->writeForeign(foreign, 8, ":");
    sink->endLine();
    sink->writeForeignLine("\t", "q" + kEsc);
    file.close();
    EXPECT_EQ(readFile(dir.file("R.TXT")), c.bytes);
  }
}

TEST(ReportSink, OnlyTheConsoleInColourSetsTheColoursAReportAsksFor) {
  for (bool colour : {false, true}) {
    SCOPED_TRACE(colour);
    auto previous = installConsole(makeTestConsole());
    console().setTextAttribute(attr::kWhiteOnBlue);
    std::unique_ptr<ReportSink> sink = makeConsoleSink(colour);
    EXPECT_TRUE(sink->onScreen());
    EXPECT_EQ(sink->inColour(), colour);
    sink->ansi(ansi::kRed);
    sink->textColour(colour::kYellow);
    sink->write("x");
    sink->endLine();
    const Screen& screen = console().screen();
    EXPECT_EQ(screen.trimmedRow(1), "x");
    EXPECT_EQ(screen.cell(1, 1).attr, colour ? (attr::kWhiteOnBlue & 0xF0) | colour::kYellow : attr::kWhiteOnBlue);
    EXPECT_EQ(screen.cursorRow(), 2);
    installConsole(std::move(previous));
  }
}
