/*
 * Checks the code page 437 tables in both directions: from a byte to its glyph, written as UTF-8,
 * and from a character back to its byte, with -1 for none.
 */
#include "console/cp437.h"

#include <gtest/gtest.h>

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

TEST(Cp437, EachGlyphLeadsBackToItsByteAndOtherCharactersToNone) {
  // Starts at 1, so nothing is claimed about byte 0.
  for (int byte = 1; byte < 256; ++byte) {
    if (byte == ' ') continue;
    EXPECT_EQ(cp437ByteOfGlyph(cp437Glyph(static_cast<unsigned char>(byte))), byte) << byte;
  }
  EXPECT_EQ(cp437ByteOfGlyph(U' '), ' ');
  // The lookup goes by glyph, not by code value: byte 0x07 shows as a bullet, so U+0007 itself has
  // no byte.
  for (char32_t lacking : {U'\u20AC', U'\u00C0', U'\u0085', U'\u4E2D', U'\U0001F600', U'\u0007'}) {
    EXPECT_EQ(cp437ByteOfGlyph(lacking), -1) << static_cast<unsigned>(lacking);
  }
}
