#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Utf8Case {
  const char* what;
  std::string bytes;
  bool utf8;
};

TEST(Utf8Text, IsWellFormedWithAMultiByteSequence) {
  const std::vector<Utf8Case> cases = {
      {"two-byte letters", "Caf\xC3\xA9 cr\xC3\xA8me", true},
      {"three-byte euro sign", "5 \xE2\x82\xAC", true},
      {"four-byte emoji", "\xF0\x9F\x98\x80!", true},
      {"the highest character", "\xF4\x8F\xBF\xBF", true},
      {"ASCII alone is not taken as UTF-8", "plain text", false},
      {"empty", "", false},
      {"code page 437 box and accent", "\xC4\xC4 caf\x82", false},
      {"a lone continuation byte", "a\x80", false},
      {"a sequence cut short at the end", "Caf\xC3", false},
      {"overlong slash", "\xC0\xAF", false},
      {"overlong three bytes", "\xE0\x80\xAF", false},
      {"a surrogate", "\xED\xA0\x80", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false},
      {"F5 lead", "\xF5\x80\x80\x80", false},
      {"good then bad", "\xC3\xA9\xFF", false},
  };
  for (const Utf8Case& c : cases) EXPECT_EQ(isUtf8Text(c.bytes), c.utf8) << c.what;
}

TEST(Utf8Text, CharactersReadBackAsWritten) {
  // The values sit at the edges of the encoded lengths: 7FF is the last of two bytes, 800 the
  // first of three and 10000 the first of four.
  const std::vector<char32_t> characters = {0x41, 0x1B, 0xE9, 0x7FF, 0x800, 0x20AC, 0xFFFD, 0x10000, 0x1F600, 0x10FFFF};
  std::string bytes;
  for (char32_t c : characters) appendUtf8(bytes, c);
  // The fifth byte is the lead of 7FF, which is written DF BF.
  EXPECT_EQ(bytes.substr(0, 5), "A\x1B\xC3\xA9\xDF");
  EXPECT_TRUE(isUtf8Text(bytes));
  std::vector<char32_t> back;
  for (std::size_t at = 0; at < bytes.size();) back.push_back(nextUtf8Character(bytes, at));
  EXPECT_EQ(back, characters);
}

TEST(Utf8Text, ACutEndsAtACharacterBoundaryOfAUtf8TextOnly) {
  struct Case {
    std::string text;
    std::size_t bytes;
    std::string cut;
  } cases[] = {
      {"Caf\xC3\xA9s", 4, "Caf"},                       // inside the é: back to before it
      {"Caf\xC3\xA9s", 5, "Caf\xC3\xA9"},               // just after it
      {"\xE6\x97\xA5\xE6\x9C\xAC", 5, "\xE6\x97\xA5"},  // three-byte characters
      {"\xF0\x9F\x98\x80!", 3, ""},                     // nothing fits
      {"Caf\x82s", 4, "Caf\x82"},                       // code page 437: a byte a character
      {"caf\xC3", 4, "caf\xC3"},                        // no UTF-8 text: cut at the bytes
      {"short", 64, "short"},
  };
  for (const Case& c : cases) EXPECT_EQ(cutAtCharacter(c.text, c.bytes), c.cut) << c.text << " " << c.bytes;

  EXPECT_EQ(firstCharacters("Caf\xC3\xA9 cr\xC3\xA8me", 6), "Caf\xC3\xA9 c");
  EXPECT_EQ(firstCharacters("\xE6\x97\xA5\xE6\x9C\xAC", 1), "\xE6\x97\xA5");
  EXPECT_EQ(firstCharacters("ab", 5), "ab");
}

}  // namespace

TEST(Utf8Text, AnIncompleteCharacterAtTheEndIsMeasured) {
  struct Case {
    std::string text;
    std::size_t tail;
  };
  for (const Case& c : std::vector<Case>{
           {"", 0},
           {"abc", 0},
           {"Caf\xC3\xA9", 0},            // whole
           {"Caf\xC3", 1},                // the lead byte of two
           {"\xE2\x94", 2},               // two of three
           {"x\xF0\x9F\x98", 3},          // three of four
           {"x\xE0\x80", 0},              // no character begins so (overlong)
           {"x\xED\xA0", 0},              // nor so (a surrogate)
           {"x\xF4\x90", 0},              // nor so (above U+10FFFF)
           {"x\x80", 0},                  // a lone continuation byte
           {"x\xC0", 0},                  // a byte that begins nothing
           {"x\xC3\xA9\x80\x80\x80", 0},  // more continuation bytes than any character has
       }) {
    EXPECT_EQ(incompleteUtf8Tail(c.text), c.tail) << c.text;
  }
}
