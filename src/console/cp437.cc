/*
 * Translates between code page 437 bytes and Unicode through two tables, with 0x20 to 0x7E passing
 * as themselves. cp437Glyph reads the tables forward, and cp437ByteOfGlyph searches a sorted copy
 * of them backward. The UTF-8 conversions build on these two but do not mirror each other: on the
 * way out control bytes become glyphs, while on the way back only the glyphs of bytes from 0x80 up
 * become bytes.
 */
#include "console/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/utf8.h"

namespace {
// Glyphs of the bytes 0x00-0x1F, 0x7F and 0x80-0xFF; 0x20-0x7E are ASCII.
constexpr char16_t kLow[32] = {0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
                               0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
                               0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
// Indexed by the byte minus 0x80, so the order must stay: byte 0x82 takes entry 2, U+00E9.
constexpr char16_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};
}  // namespace

char32_t cp437Glyph(unsigned char byte) {
  if (byte < 0x20) return kLow[byte];
  if (byte == 0x7F) return 0x2302;
  if (byte >= 0x80) return kHigh[byte - 0x80];
  return byte;
}

int cp437ByteOfGlyph(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return static_cast<int>(c);
  // The glyphs of the other bytes, by code point, for a binary search.
  static const auto byGlyph = [] {
    // The size is 256 less the 95 bytes 0x20 to 0x7E, which is 161: 32 control bytes, 0x7F and 128
    // high ones. The loop's test must pick exactly as many, or n runs past the array.
    std::array<std::pair<char32_t, unsigned char>, 256 - 0x5F> glyphs{};
    std::size_t n = 0;
    for (int byte = 0; byte < 256; ++byte) {
      if (byte < 0x20 || byte >= 0x7F)
        glyphs[n++] = {cp437Glyph(static_cast<unsigned char>(byte)), static_cast<unsigned char>(byte)};
    }
    std::sort(glyphs.begin(), glyphs.end());
    return glyphs;
  }();
  // Zero is the lowest second member, so the search lands on the first pair whose code point is c
  // or above; the next line tells the two apart.
  auto found = std::lower_bound(byGlyph.begin(), byGlyph.end(), std::pair<char32_t, unsigned char>{c, 0});
  if (found == byGlyph.end() || found->first != c) return -1;
  return found->second;
}

void appendGlyphUtf8(std::string& out, unsigned char byte) {
  char32_t c = cp437Glyph(byte);
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    // Byte 0x82 is U+00E9: 0xC0 | 3 gives 0xC3, and 0x80 | 0x29 gives 0xA9.
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    // Three bytes are enough for the rest, as the tables hold 16-bit values.
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string cp437ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) appendGlyphUtf8(out, static_cast<unsigned char>(c));
  return out;
}

std::string utf8ToCp437(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    auto b0 = static_cast<unsigned char>(text[i]);
    // A two- or three-byte sequence: the glyphs of bytes 0x80 and up lie below U+2600.
    std::size_t length = (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : 0;
    // The length is tested before the following bytes are read, so a sequence cut off by the end
    // of the text is not read past it.
    bool valid = length > 0 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    if (valid) {
      char32_t code = length == 2 ? (b0 & 0x1Fu) : (b0 & 0x0Fu);
      for (std::size_t k = 1; k < length; ++k) code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
      int byte = cp437ByteOfGlyph(code);
      // The bytes E2 96 A0 make U+25A0 and give 0xFE. A result below 0x80 is refused: -1 has no
      // byte, and the bullet's 0x07 would act as a bell when written.
      if (byte >= 0x80) {
        out.push_back(static_cast<char>(byte));
        i += length;
        continue;
      }
    }
    // Only one byte is copied and skipped, so a broken sequence does not swallow the character
    // after it.
    out.push_back(text[i]);
    ++i;
  }
  return out;
}

bool fitsCodePage437(std::string_view utf8) {
  for (std::size_t at = 0; at < utf8.size();) {
    char32_t c = nextUtf8Character(utf8, at);
    // A missing character gives -1 and a control glyph a byte below 0x80, so one comparison
    // refuses both.
    if (c >= 0x80 && cp437ByteOfGlyph(c) < 0x80) return false;
  }
  return true;
}
