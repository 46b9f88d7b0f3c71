/*
 * Checks, cuts, decodes and encodes UTF-8 held in byte strings. isUtf8Text walks a text with
 * sequenceLength, and cutAtCharacter asks it before moving a cut to a character boundary.
 * nextUtf8Character tests neither bytes nor length, so a text has to pass isUtf8Text, or be plain
 * ASCII, before it is decoded. incompleteUtf8Tail judges sequences that are still unfinished,
 * through lengthFor and mayFollow, which hold the same lead and second-byte ranges as
 * sequenceLength and must change with them.
 */
#include "platform/utf8.h"

namespace {
bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed sequence at `at`, or 0 when there is none.
std::size_t sequenceLength(std::string_view text, std::size_t at) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
  unsigned char lead = byte(0);
  // Each branch compares this with its length before it reads further bytes, since indexing a
  // string_view is unchecked.
  std::size_t rest = text.size() - at;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return rest >= 2 && isContinuation(byte(1)) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (rest < 3 || !isContinuation(byte(1)) || !isContinuation(byte(2))) return 0;
    if (lead == 0xE0 && byte(1) < 0xA0) return 0;  // overlong
    if (lead == 0xED && byte(1) > 0x9F) return 0;  // a surrogate
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (rest < 4 || !isContinuation(byte(1)) || !isContinuation(byte(2)) || !isContinuation(byte(3))) return 0;
    if (lead == 0xF0 && byte(1) < 0x90) return 0;  // overlong
    if (lead == 0xF4 && byte(1) > 0x8F) return 0;  // above U+10FFFF
    return 4;
  }
  return 0;  // a continuation byte, C0, C1 or F5 and above
}
// The length a sequence that begins with `lead` has, or 0 when no sequence
// begins with it.
std::size_t lengthFor(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// True when `second` may follow `lead` in a well-formed sequence.
bool mayFollow(unsigned char lead, unsigned char second) {
  if (!isContinuation(second)) return false;
  if (lead == 0xE0) return second >= 0xA0;
  if (lead == 0xED) return second <= 0x9F;
  if (lead == 0xF0) return second >= 0x90;
  if (lead == 0xF4) return second <= 0x8F;
  return true;
}
}  // namespace

std::size_t incompleteUtf8Tail(std::string_view text) {
  // Looks back for the last lead byte; three bytes are enough, as a cut sequence has at most three
  // of its four. For 61 E2 82, tail 1 is a continuation byte, tail 2 finds E2, which needs 3
  // bytes, and the result is 2.
  for (std::size_t tail = 1; tail <= 3 && tail <= text.size(); ++tail) {
    auto lead = static_cast<unsigned char>(text[text.size() - tail]);
    if (isContinuation(lead)) continue;
    // Covers a complete last character and also ASCII or an impossible lead, for which lengthFor
    // gives 0.
    if (lengthFor(lead) <= tail) return 0;
    for (std::size_t k = 1; k < tail; ++k) {
      auto byte = static_cast<unsigned char>(text[text.size() - tail + k]);
      // Only the second byte has a range that depends on the lead: ED A0 gives 0, since it could
      // only grow into a surrogate.
      if (k == 1 ? !mayFollow(lead, byte) : !isContinuation(byte)) return 0;
    }
    return tail;
  }
  return 0;
}

bool isUtf8Text(std::string_view text) {
  bool multiByte = false;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = sequenceLength(text, at);
    if (length == 0) return false;
    multiByte = multiByte || length > 1;
    at += length;
  }
  return multiByte;
}

std::string_view cutAtCharacter(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  // text[cut] is the first byte left out, and exists because the text is longer than `bytes`. For
  // 61 E2 82 AC cut at 3, the cut steps back over AC and 82 to 1, leaving "a".
  std::size_t cut = bytes;
  if (isUtf8Text(text)) {
    while (cut > 0 && isContinuation(static_cast<unsigned char>(text[cut]))) --cut;
  }
  return text.substr(0, cut);
}

std::string_view firstCharacters(std::string_view text, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t taken = 0; at < text.size() && taken < count; ++taken) {
    // The first byte is taken whatever it is, so every round moves forward.
    ++at;
    while (at < text.size() && isContinuation(static_cast<unsigned char>(text[at]))) ++at;
  }
  return text.substr(0, at);
}

char32_t nextUtf8Character(std::string_view text, std::size_t& at) {
  auto byte = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(text[at + k])); };
  char32_t lead = byte(0);
  char32_t c;
  std::size_t length;
  if (lead < 0x80) {
    c = lead;
    length = 1;
  } else if (lead < 0xE0) {
    // C3 A9 gives (3 << 6) | 0x29, which is U+00E9.
    c = ((lead & 0x1F) << 6) | (byte(1) & 0x3F);
    length = 2;
  } else if (lead < 0xF0) {
    c = ((lead & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    length = 3;
  } else {
    c = ((lead & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
    length = 4;
  }
  at += length;
  return c;
}

void appendUtf8(std::string& out, char32_t c) {
  // The limits are what 7, 11 and 16 payload bits can hold, so the shortest form is chosen: U+20AC
  // becomes E2 82 AC.
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}
