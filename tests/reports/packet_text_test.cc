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
  const std::vector<ShownCase> cases = {
      {"UTF-8 accents", "Caf\xC3\xA9", "Café", "Café", 4},
      {"the same word in code page 437", "Caf\x82", "Café", "Café", 4},
      {"UTF-8 box drawing", "\xE2\x94\x80\xE2\x94\x80", "──", "──", 2},
      {"code page 437 box drawing", "\xC4\xC4", "──", "──", 2},
      {"ASCII up to a lead byte is code page 437", "Caf\xC3", "Caf├", "Caf├", 4},
      // A capacity cut the last character short: the rest is UTF-8 and stays so.
      {"UTF-8 cut inside its last character", "Caf\xC3\xA9 na\xC3", "Café na", "Café na", 7},
      {"UTF-8 cut inside a box character", "\xE2\x94\x80\xE2\x94", "─", "─", 1},
      {"a cut that begins no character is code page 437", "\xC3\xA9\xE0\x80", "├⌐αÇ", "├⌐αÇ", 4},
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

TEST(PacketText, BidirectionalControlsAreDroppedWhereAskedAndCountNoColumn) {
  // "Count " then RIGHT-TO-LEFT OVERRIDE: a line that shows a number after it would read backwards.
  const std::string name = "Evil\xE2\x80\xAE 12 \xE2\x81\xA6x\xE2\x81\xA9 \xC3\xA9";
  EXPECT_EQ(packetTextToUtf8(name), name);
  EXPECT_EQ(packetTextToUtf8(name, Controls::AsGlyphs, BidiControls::Dropped), "Evil 12 x é");
  EXPECT_EQ(packetTextToUtf8(name, Controls::AsCharacters, BidiControls::Dropped), "Evil 12 x é");
  EXPECT_EQ(characterCount(name), 11u);
  EXPECT_TRUE(holdsBidiControl(name));
  // Each of them, and none of their neighbours.
  for (char32_t c : {0x202A, 0x202B, 0x202C, 0x202D, 0x202E, 0x2066, 0x2067, 0x2068, 0x2069}) {
    std::string text = "\xC3\xA9";
    appendUtf8(text, c);
    EXPECT_EQ(packetTextToUtf8(text, Controls::AsGlyphs, BidiControls::Dropped), "é")
        << std::hex << static_cast<unsigned>(c);
  }
  for (char32_t c : {0x200E, 0x200F, 0x2029, 0x202F, 0x2065, 0x206A}) {
    std::string text = "\xC3\xA9";
    appendUtf8(text, c);
    EXPECT_FALSE(holdsBidiControl(text)) << std::hex << static_cast<unsigned>(c);
  }
  // Code page 437 bytes never are one.
  EXPECT_FALSE(holdsBidiControl("\xE2\x80"));
}

// No UTF-8 is looked for here: C4 BF could be one UTF-8 character, yet it gives the two glyphs ─
// and ┐.
TEST(PacketText, OwnTextIsMappedByteByByteWithTabAndLineFeedKept) {
  EXPECT_EQ(ownTextToUtf8("\xDA\xC4\xBF\t\xDB\xB0\xB1\xB2\xDE\n\x1B"), "┌─┐\t█░▒▓▐\n←");
}

}  // namespace
