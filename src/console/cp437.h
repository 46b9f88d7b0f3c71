#pragma once
// Code page 437 shown as Unicode: every byte as its glyph, control bytes
// included (0x1B is the arrow ←, 0x07 the bullet •), 0x00 as a blank.

#include <cstdint>
#include <string>
#include <string_view>

/// The Unicode code point of the glyph of a code page 437 byte.
char32_t cp437Glyph(unsigned char byte);

/// The byte of the glyph `c`: ASCII as itself, a glyph of code page 437 as
/// its byte (■ as 0xFE, • as 0x07), -1 for a character code page 437 lacks.
int cp437ByteOfGlyph(char32_t c);

/// Appends the UTF-8 form of the byte's glyph.
void appendGlyphUtf8(std::string& out, unsigned char byte);

/// The glyphs of all bytes of `text`, in UTF-8.
std::string cp437ToUtf8(std::string_view text);

/// True when every character of the UTF-8 text is ASCII or the glyph of a
/// byte from 0x80 up: utf8ToCp437 then turns all of it into code page 437.
bool fitsCodePage437(std::string_view utf8);

/// The text with every UTF-8 sequence of a glyph of a byte from 0x80 up
/// turned into that byte ("■" into 0xFE); every other byte stays as it is,
/// so a text already in code page 437 mostly comes back unchanged.
std::string utf8ToCp437(std::string_view text);
