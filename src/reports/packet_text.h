#pragma once
// Texts that come from outside the program (the packet, its control file, a
// list or the configuration: BBS names, conference names, quiplets) as they
// appear in the Unicode outputs. A text that is well-formed UTF-8 with a
// multi-byte sequence in it was written as UTF-8 and is read so, also when a
// capacity cut its last character short (that part of a character is left
// out); every other text is code page 437, a character per byte.

#include <cstddef>
#include <string>
#include <string_view>

#include "console/cp437.h"
#include "platform/utf8.h"

/// What becomes of control characters.
enum class Controls {
  AsGlyphs,      // shown as on the DOS screen: C0 controls and DEL as their code page 437
                 // glyphs (0x1B as the arrow), tab and line feed kept; C1 controls as U+FFFD
  AsCharacters,  // kept as the characters they are, for a format that escapes them
};

/// What becomes of the bidirectional embeddings, overrides and isolates
/// (U+202A to U+202E, U+2066 to U+2069) of a text written in UTF-8.
enum class BidiControls {
  Kept,     // for a form that isolates the text (the web page) or hands it on (the JSON document)
  Dropped,  // so that no stranger's text turns the line around it (the UTF-8 report, the CSV)
};

/// True for the bidirectional controls that BidiControls::Dropped leaves out.
constexpr bool isBidiControl(char32_t c) { return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069); }

/// How a text from outside is read: as UTF-8, the bytes of its whole
/// characters, or as code page 437, all of its bytes.
struct ForeignReading {
  bool utf8 = false;
  std::string_view bytes;
};

/// The reading of a text: UTF-8 when it is (isUtf8Text), or when it is but
/// for an incomplete character at its end, which is left out.
ForeignReading readForeign(std::string_view text);

/// Calls `visit(char32_t)` with each character of the text, in order.
template <typename Visit>
void forEachCharacter(std::string_view text, Controls controls, BidiControls bidi, Visit&& visit) {
  const bool shown = controls == Controls::AsGlyphs;
  auto isKeptControl = [](char32_t c) { return c == '\t' || c == '\n'; };
  ForeignReading reading = readForeign(text);
  if (!reading.utf8) {
    for (char byte : text) {
      auto b = static_cast<unsigned char>(byte);
      bool asItIs = b < 0x80 && (!shown || isKeptControl(b));
      visit(asItIs ? static_cast<char32_t>(b) : cp437Glyph(b));
    }
    return;
  }
  std::string_view bytes = reading.bytes;
  for (std::size_t at = 0; at < bytes.size();) {
    char32_t c = nextUtf8Character(bytes, at);
    if (bidi == BidiControls::Dropped && isBidiControl(c)) continue;
    if (shown && (c < 0x20 || c == 0x7F) && !isKeptControl(c)) c = cp437Glyph(static_cast<unsigned char>(c));
    if (shown && c >= 0x80 && c <= 0x9F) c = 0xFFFD;
    visit(c);
  }
}

/// The text's characters in UTF-8.
std::string packetTextToUtf8(std::string_view text, Controls controls = Controls::AsGlyphs,
                             BidiControls bidi = BidiControls::Kept);

/// True when the text, read as UTF-8, holds a bidirectional control.
bool holdsBidiControl(std::string_view text);

/// The number of characters of the text as the UTF-8 report writes it
/// (bidirectional controls dropped): the columns it takes there.
std::size_t characterCount(std::string_view text);

/// A text that readForeign reads as UTF-8, as the code page 437 screen shows
/// it: a byte per whole character, each character that code page 437 has as its byte
/// (ASCII and the control characters as themselves, é as 0x82, ■ as 0xFE,
/// • as 0x07) and '?' for every other one.
std::string utf8TextAsCp437Glyphs(std::string_view text);

/// The program's own code page 437 text in UTF-8: each byte as its glyph,
/// tab and line feed kept.
std::string ownTextToUtf8(std::string_view text);
