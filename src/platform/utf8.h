#pragma once
// UTF-8: telling well-formed text from other bytes, reading its characters
// and writing them.

#include <cstddef>
#include <string>
#include <string_view>

/// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates,
/// nothing above U+10FFFF) and holds at least one multi-byte sequence: a text
/// that was written as UTF-8 rather than in a one-byte code page.
bool isUtf8Text(std::string_view text);

/// The number of bytes at the end of `text` that begin a well-formed
/// sequence and stop before it is complete (a character cut by a capacity);
/// 0 when the text ends with a whole character or a byte that begins none.
std::size_t incompleteUtf8Tail(std::string_view text);

/// The character that starts at `at` in well-formed UTF-8, and `at` moved past
/// it. Only for text that isUtf8Text accepted (or plain ASCII).
char32_t nextUtf8Character(std::string_view text, std::size_t& at);

/// The longest start of `text` of at most `bytes` bytes that, in a text that
/// isUtf8Text accepts, ends at a character boundary (any text is cut at
/// `bytes` otherwise).
std::string_view cutAtCharacter(std::string_view text, std::size_t bytes);

/// The start of a text that isUtf8Text accepts (or plain ASCII) of at most
/// `count` characters.
std::string_view firstCharacters(std::string_view text, std::size_t count);

/// Appends the UTF-8 form of a character (at most U+10FFFF).
void appendUtf8(std::string& out, char32_t character);
