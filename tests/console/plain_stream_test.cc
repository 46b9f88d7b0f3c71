/*
 * Checks the bytes PlainStreamRenderer leaves when console output goes to a file instead of a
 * screen. Each case draws through a real Console, ends the run and compares the whole file, so
 * line ends, cleared screens and control bytes are tested together with the state kept between
 * writes.
 */
#include "console/plain_stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

#include "console/console.h"
#include "support/fixtures.h"

namespace {

// The bytes a console on the plain stream leaves in a file after `draw` and the end of the run.
std::string streamOf(const std::function<void(Console&)>& draw) {
  ScratchDir dir;
  int fd = ::open(dir.file("stream").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  EXPECT_GE(fd, 0);
  {
    // The block destroys the console before its descriptor is closed and the file is read back.
    Console console(std::make_unique<PlainStreamRenderer>(fd), nullptr);
    draw(console);
    console.finish();
  }
  ::close(fd);
  return readFile(dir.file("stream"));
}

}  // namespace

TEST(PlainStream, EndsLinesWithLineFeedsAndTheStreamWithOne) {
  struct Case {
    const char* what;
    std::function<void(Console&)> draw;
    std::string bytes;
  } cases[] = {
      {"CR LF", [](Console& c) { c.write("one\r\ntwo\r\n"); }, "one\ntwo\n"},
      {"a CR LF split between writes",
       [](Console& c) {
         // The CR may not end the line by itself yet: the LF of the next write belongs to it, and
         // the pair must give one line feed.
         c.write("one\r");
         c.write("\ntwo");
       },
       "one\ntwo\n"},
      {"a bare CR: the line written over", [](Console& c) { c.write("50%\r100%\r\n"); }, "50%\n100%\n"},
      // A CR at the start of a line moves nothing on the screen either.
      {"CR CR LF", [](Console& c) { c.write("a\r\r\nb"); }, "a\nb\n"},
      {"LF CR", [](Console& c) { c.write("a\n\rb"); }, "a\nb\n"},
      {"an empty line", [](Console& c) { c.write("a\r\n\r\nb"); }, "a\n\nb\n"},
      {"lone LFs", [](Console& c) { c.write("a\nb\n\n"); }, "a\nb\n\n"},
      {"bell and backspace between CR and LF", [](Console& c) { c.write("a\r\a\b\nb\a\bc"); }, "a\nbc\n"},
      {"a last line without its end", [](Console& c) { c.print("%d Messages Analyzed", 287); },
       "287 Messages Analyzed\n"},
      {"nothing at all", [](Console&) {}, ""},
      {"a cleared screen ends the line once",
       [](Console& c) {
         c.write("page one");
         // Only the first clear finds an open line to end. The one after "page two" finds the line
         // already ended, so the empty line before "Saving" comes from the written CR LF alone.
         c.clearScreen();
         c.clearScreen();
         c.write("page two\r\n");
         c.clearScreen();
         c.write("\r\nSaving");
       },
       "page one\npage two\n\nSaving\n"},
      {"code page 437 and control bytes as glyphs", [](Console& c) { c.write("\xC4\xFE\t\x1b[0m\x7F"); }, "─■○←[0m⌂\n"},
      {"glyph writes: no byte acts",
       [](Console& c) {
         c.write("x\r");
         // Here even LF and CR are drawn, as ◙ and ♪. The CR written before still counts, so the
         // glyphs start a new line after "x".
         c.writeGlyphs("\x07\x08\x0A\x0D\xFE");
         c.write("\r\n");
       },
       "x\n•◘◙♪■\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(streamOf(c.draw), c.bytes) << c.what;
  }
}
