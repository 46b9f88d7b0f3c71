/*
 * Checks what the report sinks make of a drawing's own text and of text from outside, in files of
 * either character set, with and without ANSI, and on the console. A file test opens a file,
 * writes through a sink made for it, closes the file and compares its bytes. A console test
 * installs a console of its own, looks at the cells of its screen model and puts the previous
 * console back at the end.
 */
#include "reports/report_sink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "reports/console_sinks.h"
#include "reports/file_sinks.h"
#include "support/fixtures.h"

namespace {
// Kept apart and joined with +, because in one literal a hex digit after the escape would become
// part of it: "\x1bB" is not ESC followed by B.
const std::string kEsc = "\x1b";
}

TEST(ReportSink, OutsideTextReachesAFileWithEachEscapeAsAQuestionMark) {
  for (bool ansiOutput : {false, true}) {
    ScratchDir dir;
    TextOutputFile file;
    ASSERT_TRUE(file.openReplacing(dir.file("R.TXT")));
    std::unique_ptr<ReportSink> sinkForm = makeFileSink(file, ReportForm{ansiOutput});
    ReportSink& sink = *sinkForm;
    // Leaves bytes in the file only when the form has ANSI, which is why the expected text starts
    // with the colour sequence in just one of the two passes.
    sink.ansi(ansi::kRed);
    sink.writeForeign("BBS" + kEsc + "[2J" + kEsc + kEsc);
    sink.endLine();
    sink.writeForeignLine("\t", kEsc + "]52;c;aGk=" + kEsc + "\\");
    sink.writeForeignLine("\t", "plain");
    // A line feed inside an outside text is kept as a line end and becomes CR LF in the file like
    // the others, with no second indent after it.
    sink.writeForeignLine("\t", "two\nlines" + kEsc);
    // The report's own text is not filtered: its ESC goes into the file even in the plain form.
    sink.write("own" + kEsc + "[0m");
    file.close();
    std::string expected = std::string(ansiOutput ? "\x1b[31m" : "") +
                           "BBS?[2J??\r\n\t?]52;c;aGk=?\\\r\n\tplain\r\n\ttwo\r\nlines?\r\nown\x1b[0m";
    EXPECT_EQ(readFile(dir.file("R.TXT")), expected) << ansiOutput;
  }
}

TEST(ReportSink, OutsideBytesThatMoveOrSoundATerminalReachACodePage437FileAsQuestionMarks) {
  // BEL, BS, VT, FF and CR; the other control bytes (smileys, hearts, suits
  // of old taglines) and 0x9B, the cent sign, keep their glyphs.
  const std::string movers = "\x07\x08\x0B\x0C\x0D";
  const std::string kept = "\x01\x03\x04\x05\x06\x9B";
  for (ReportForm form : {ReportForm{false, ReportCharset::Cp437}, ReportForm{true, ReportCharset::Cp437},
                          ReportForm{false, ReportCharset::Utf8}}) {
    SCOPED_TRACE(std::string(form.charset == ReportCharset::Utf8 ? "UTF-8" : "code page 437") +
                 (form.ansi ? " with ANSI" : ""));
    ScratchDir dir;
    TextOutputFile file;
    // The line ends belong to the file and not to the sink, so they are chosen here from the same
    // character set: CR LF for code page 437, LF for UTF-8.
    ASSERT_TRUE(file.openReplacing(dir.file("R.TXT"), reportLineEnds(form.charset)));
    std::unique_ptr<ReportSink> sink = makeFileSink(file, form);
    // Five movers, six kept bytes and the suffix fill the 12 columns exactly, so no padding is
    // expected.
    sink->writeForeign(movers + kept, 12, "|");
    sink->endLine();
    sink->writeForeignLine("\t", "tag" + movers + kept);
    file.close();
    // In UTF-8 the bytes become the characters of their glyphs, which do not act on a terminal, so
    // there even the movers are kept instead of turned into question marks.
    std::string expected = form.charset == ReportCharset::Utf8 ? "•◘♂♀♪☺♥♦♣♠¢|\n\ttag•◘♂♀♪☺♥♦♣♠¢\n"
                                                               : "?????" + kept + "|\r\n\ttag?????" + kept + "\r\n";
    EXPECT_EQ(readFile(dir.file("R.TXT")), expected);
  }
}

TEST(ReportSink, AUtf8FileGetsWholeCharactersOnlyAndNoBidirectionalControl) {
  ScratchDir dir;
  TextOutputFile file;
  ASSERT_TRUE(file.openReplacing(dir.file("R.TXT"), TextOutputFile::LineEnds::Lf));
  std::unique_ptr<ReportSink> sink = makeFileSink(file, ReportForm{false, ReportCharset::Utf8});
  // A name cut inside its last character, and one that would turn its count around.
  sink->writeForeign("Caf\xC3\xA9 na\xC3", 10, ":");
  sink->write("5");
  sink->endLine();
  // The control character is dropped without taking up a column: "Evilé:" is 6 wide and gets four
  // blanks.
  sink->writeForeign("Evil\xE2\x80\xAE\xC3\xA9", 10, ":");
  sink->write("12");
  sink->endLine();
  sink->writeForeignLine("\t", "q\xE2\x80\xAEuip \xC3\xA9\xE2\x94");
  file.close();
  EXPECT_EQ(readFile(dir.file("R.TXT")), "Café na:  5\nEvilé:    12\n\tquip é\n");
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

// In the walk modes the screen shows a text that is UTF-8 by its characters,
// each as the code page 437 byte of its glyph (shown so even where the byte
// would act: • is 0x07, ♪ 0x0D) or '?', padded by its characters; other texts
// and every text of the default run go as their bytes.
TEST(ReportSink, InTheWalkModesAUtf8TextReachesTheScreenAsCodePage437Glyphs) {
  struct Case {
    const char* what;
    ScreenTexts texts;
    std::string foreign;
    std::string cells;  // the row's first 12 cells: the text and ":" in 11 columns, and a blank
  } cases[] = {
      {"accents, ß and ■", ScreenTexts::Utf8AsGlyphs, "Gr\u00fc\u00dfe \u25a0",
       "Gr\x81\xE1"
       "e \xFE:    "},
      {"glyphs of bytes that act", ScreenTexts::Utf8AsGlyphs, "\u2022\u266a\u25d9\u25d8\u00e9",
       "\x07\x0D\x0A\x08\x82:      "},
      {"what code page 437 lacks", ScreenTexts::Utf8AsGlyphs, "\u20ac \u4e2d\U0001F600\u0085\u00e9", "? ???\x82:     "},
      {"control bytes of a UTF-8 text", ScreenTexts::Utf8AsGlyphs, "\a\r\n\x1b\u00e9", "\a\r\n\x1b\x82:      "},
      {"code page 437 bytes", ScreenTexts::Utf8AsGlyphs,
       "Gr\x81\xE1"
       "e",
       "Gr\x81\xE1"
       "e:      "},
      {"UTF-8 cut inside its last character", ScreenTexts::Utf8AsGlyphs, "Gr\u00fc\u00dfe \xC3",
       "Gr\x81\xE1"
       "e :     "},
      {"by default, UTF-8 as its bytes", ScreenTexts::AsBytes, "Gr\u00fc\u00dfe",
       "Gr\xC3\xBC\xC3\x9F"
       "e:    "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto previous = installConsole(makeTestConsole());
    std::unique_ptr<ReportSink> sink = makeConsoleSink(false, c.texts);
    sink->writeForeign(c.foreign, 11, ":");
    const Screen& screen = console().screen();
    EXPECT_EQ(screen.rowText(1).substr(0, 12), c.cells);
    // Line feed and carriage return bytes must have landed in cells: had they acted, the cursor
    // would have moved to another row. The bell count checks the same for BEL.
    EXPECT_EQ(screen.cursorRow(), 1);
    EXPECT_EQ(screen.bellCount(), 0);
    installConsole(std::move(previous));
  }
}

// The listing's lines, made ahead as a file's are, reach the screen as
// writeForeignLine puts them there.
TEST(ReportSink, LinesMadeAheadReachTheScreenAsLinesWrittenAtOnce) {
  // Includes an empty text and one that is not UTF-8. The last literal is split because the digits
  // after \x82 would otherwise be read as part of the escape.
  const std::string texts[] = {"Gr\u00fc\u00dfe \u2022", "plain", "",
                               "cp\x82"
                               "437"};
  for (ScreenTexts shown : {ScreenTexts::AsBytes, ScreenTexts::Utf8AsGlyphs}) {
    SCOPED_TRACE(static_cast<int>(shown));
    auto previous = installConsole(makeTestConsole());
    std::unique_ptr<ReportSink> sink = makeConsoleSink(false, shown);
    for (const std::string& text : texts) sink->writeForeignLine("  ", text);
    std::vector<std::string> direct;
    // Four lines are written; the fifth row is compared too, to catch a line end too many.
    for (int row = 1; row <= 5; ++row) direct.push_back(console().screen().rowText(row));

    // The second way has to start on row 1 again, with nothing left of the first that could pass
    // for its output.
    console().clearScreen();
    std::string stored;
    for (const std::string& text : texts) sink->appendForeignLine(stored, "  ", text);
    sink->writeStored(stored);
    for (int row = 1; row <= 5; ++row) EXPECT_EQ(console().screen().rowText(row), direct[row - 1]) << row;
    // Comparing the two ways would not notice if both ignored the mode, so the first row is also
    // checked against fixed bytes.
    EXPECT_EQ(direct[0].substr(0, 9), shown == ScreenTexts::AsBytes ? "  Gr\xC3\xBC\xC3\x9F"
                                                                      "e"
                                                                    : "  Gr\x81\xE1"
                                                                      "e \x07");
    installConsole(std::move(previous));
  }
}

TEST(ReportSink, EachFileFormWritesOneDrawingInItsOwnBytes) {
  // A text from outside that is UTF-8 and holds an ESC, in 8 columns with a suffix.
  const std::string foreign = "Caf\xC3\xA9" + kEsc;
  struct Case {
    const char* what;
    ReportForm form;
    std::string bytes;
  };
  // Here the two bytes of é count as two columns: 6 for the text, 1 for the suffix and one blank
  // make 8.
  const std::string cp437 = "\xC4" + std::string("Caf\xC3\xA9?: \r\n\tq?\r\n");
  // The drawing's own 0xC4 is converted to its line character and ESC to an arrow. é is one column
  // now, so the text and suffix take 6 and two blanks follow.
  const std::string utf8 = "\xE2\x94\x80" + std::string("Caf\xC3\xA9\xE2\x86\x90:  \n\tq\xE2\x86\x90\n");
  for (const Case& c : {Case{"code page 437", {false, ReportCharset::Cp437}, cp437},
                        Case{"code page 437 with ANSI", {true, ReportCharset::Cp437}, "\x1b[31m" + cp437},
                        Case{"UTF-8", {false, ReportCharset::Utf8}, utf8},
                        Case{"UTF-8 with ANSI", {true, ReportCharset::Utf8}, "\x1b[31m" + utf8}}) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    TextOutputFile file;
    ASSERT_TRUE(file.openReplacing(dir.file("R.TXT"), reportLineEnds(c.form.charset)));
    std::unique_ptr<ReportSink> sink = makeFileSink(file, c.form);
    EXPECT_FALSE(sink->onScreen());
    sink->ansi(ansi::kRed);
    // Adds no bytes in any of the four forms; colours for a file come from ansi alone.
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
  // The loop variable hides the namespace of the same name only where it stands alone; before ::
  // the compiler still finds the namespace, so colour::kYellow works.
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
    // Only the foreground changes: the upper four bits, the blue background, are kept from the
    // attribute set before.
    EXPECT_EQ(screen.cell(1, 1).attr, colour ? (attr::kWhiteOnBlue & 0xF0) | colour::kYellow : attr::kWhiteOnBlue);
    EXPECT_EQ(screen.cursorRow(), 2);
    installConsole(std::move(previous));
  }
}
