/*
 * Decides how a text from outside is to be read and converts it for the different outputs.
 * readForeign() makes the choice between UTF-8 and code page 437, and the conversions reach it
 * directly or through forEachCharacter(), so they agree on it; ownTextToUtf8() bypasses it.
 */
#include "reports/packet_text.h"

ForeignReading readForeign(std::string_view text) {
  if (isUtf8Text(text)) return {true, text};
  std::size_t cut = incompleteUtf8Tail(text);
  std::string_view whole = text.substr(0, text.size() - cut);
  // Without a cut, `whole` is the text that has just failed the test. The bytes C3 A9 C3 lose the
  // last one and read as "é" in UTF-8.
  if (cut > 0 && isUtf8Text(whole)) return {true, whole};
  return {false, text};
}

std::string packetTextToUtf8(std::string_view text, Controls controls, BidiControls bidi) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  forEachCharacter(text, controls, bidi, [&out](char32_t c) { appendUtf8(out, c); });
  return out;
}

bool holdsBidiControl(std::string_view text) {
  bool found = false;
  forEachCharacter(text, Controls::AsCharacters, BidiControls::Kept,
                   [&found](char32_t c) { found = found || isBidiControl(c); });
  return found;
}

std::size_t characterCount(std::string_view text) {
  std::size_t count = 0;
  forEachCharacter(text, Controls::AsGlyphs, BidiControls::Dropped, [&count](char32_t) { ++count; });
  return count;
}

std::string utf8TextAsCp437Glyphs(std::string_view text) {
  std::string_view bytes = readForeign(text).bytes;
  std::string glyphs;
  glyphs.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    char32_t c = nextUtf8Character(bytes, at);
    // A negative result means code page 437 lacks the character, which then becomes '?'.
    int byte = c < 0x80 ? static_cast<int>(c) : cp437ByteOfGlyph(c);
    glyphs.push_back(byte < 0 ? '?' : static_cast<char>(byte));
  }
  return glyphs;
}

std::string ownTextToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  for (char byte : text) {
    auto b = static_cast<unsigned char>(byte);
    if (b == '\t' || b == '\n') {
      out.push_back(byte);
    } else {
      appendGlyphUtf8(out, b);
    }
  }
  return out;
}
