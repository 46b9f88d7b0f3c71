/*
 * Checks how CP437 bytes, control codes included, become UTF-8 glyphs, singly and through the
 * plain-stream transcoder.
 */
#include "console/cp437.h"

#include <gtest/gtest.h>

#include "console/plain_stream.h"

TEST(Cp437, BoxBlockAndSquareGlyphs) {
  struct Case {
    unsigned char byte;
    const char* utf8;
  } cases[] = {
      {0xC4, "─"}, {0xCD, "═"}, {0xDA, "┌"}, {0xBF, "┐"}, {0xC3, "├"}, {0xB4, "┤"}, {0xC0, "└"}, {0xD9, "┘"},
      {0xB3, "│"}, {0xB0, "░"}, {0xB1, "▒"}, {0xB2, "▓"}, {0xDB, "█"}, {0xDE, "▐"}, {0xFE, "■"}, {0xE1, "ß"},
      {0x1B, "←"}, {0x07, "•"}, {0x08, "◘"}, {0x09, "○"}, {0x82, "é"}, {0x7F, "⌂"}, {'A', "A"},
  };
  for (const Case& c : cases) {
    std::string out;
    appendGlyphUtf8(out, c.byte);
    EXPECT_EQ(out, c.utf8) << "byte " << int(c.byte);
  }
}

TEST(PlainStream, PassesLineEndsDropsBellAndBackspaceAndShowsOtherControls) {
  std::string out;
  // CR and LF pass as they are and the bell and backspace vanish, while ESC, tab and 0xC4 become
  // ←, ○ and ─, so no escape sequence reaches the output.
  PlainStreamRenderer::transcode(std::string("a\r\nb\a\bc\x1b[0m\t\xC4"), out);
  EXPECT_EQ(out, "a\r\nbc←[0m○─");
}
