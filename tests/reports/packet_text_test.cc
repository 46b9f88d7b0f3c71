/*
 * A table of byte strings is decoded to UTF-8 in both control modes and measured in characters,
 * then the separate mapping for the program's own text is checked. The choice between UTF-8 and
 * code page 437 is made for a text as a whole, so one cut sequence changes how its high bytes are
 * read.
 */
#include "reports/packet_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct ShownCase {
  const char* what;
  std::string bytes;
  std::string shown;   // Controls::AsGlyphs
  std::string asData;  // Controls::AsCharacters
  // Characters, not bytes: "Caf\xC3\xA9" is 5 bytes but 4 columns.
  std::size_t columns;
};

// The two kinds side by side: texts that already are UTF-8 keep their
// characters; every other text is code page 437, a glyph per byte.
TEST(PacketText, UTF8TextsKeepTheirCharactersAndOthersAreCodePage437) {
  // Some literals are split after a hex escape because the escape would otherwise take in the
  // digit 2 that follows it.
  const std::vector<ShownCase> cases = {
      {"UTF-8 accents", "Caf\xC3\xA9", "Café", "Café", 4},
      {"the same word in code page 437", "Caf\x82", "Café", "Café", 4},
      {"UTF-8 box drawing", "\xE2\x94\x80\xE2\x94\x80", "──", "──", 2},
      {"code page 437 box drawing", "\xC4\xC4", "──", "──", 2},
      {"cut UTF-8 is code page 437", "Caf\xC3", "Caf├", "Caf├", 4},
      {"ASCII", "Hello", "Hello", "Hello", 5},
      {"ESC from the packet shows as its arrow", "a\x1B[2Jb", "a←[2Jb", "a\x1B[2Jb", 6},
      {"ESC in a UTF-8 text too", "\xC3\xA9\x1B]52;", "é←]52;", "é\x1B]52;", 6},
      {"tab and line feed kept, CR and bell as glyphs", "a\tb\nc\rd\x07", "a\tb\nc♪d•", "a\tb\nc\rd\x07", 8},
      {"DEL", "x\x7F", "x⌂", "x\x7F", 2},
      {"C1 control in UTF-8 becomes the replacement character",
       "\xC2\x9B"
       "2J\xC3\xA9",
       "\xEF\xBF\xBD"
       "2Jé",
       "\xC2\x9B"
       "2Jé",
       4},
      {"0xFF is the no-break space", "\xFF", "\xC2\xA0", "\xC2\xA0", 1},
  };
  for (const ShownCase& c : cases) {
    EXPECT_EQ(packetTextToUtf8(c.bytes), c.shown) << c.what;
    EXPECT_EQ(packetTextToUtf8(c.bytes, Controls::AsCharacters), c.asData) << c.what;
    EXPECT_EQ(characterCount(c.bytes), c.columns) << c.what;
  }
}

// No UTF-8 is looked for here: C4 BF could be one UTF-8 character, yet it gives the two glyphs ─
// and ┐.
TEST(PacketText, OwnTextIsMappedByteByByteWithTabAndLineFeedKept) {
  EXPECT_EQ(ownTextToUtf8("\xDA\xC4\xBF\t\xDB\xB0\xB1\xB2\xDE\n\x1B"), "┌─┐\t█░▒▓▐\n←");
}

}  // namespace
