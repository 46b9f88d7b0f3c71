#include "reports/packet_text.h"

std::string packetTextToUtf8(std::string_view text, Controls controls) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  forEachCharacter(text, controls, [&out](char32_t c) { appendUtf8(out, c); });
  return out;
}

std::size_t characterCount(std::string_view text) {
  if (!isUtf8Text(text)) return text.size();
  std::size_t count = 0;
  for (char byte : text) count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  return count;
}

std::string utf8TextAsCp437Glyphs(std::string_view text) {
  std::string glyphs;
  glyphs.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    char32_t c = nextUtf8Character(text, at);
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
