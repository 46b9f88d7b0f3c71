/*
 * Seeds four state words from the two key halves, absorbs the text eight bytes at a time, then a
 * closing word of tail and length, and folds the state into 64 bits.
 */
#include "store/text_hash.h"

#include <cstring>

#include "platform/system.h"

namespace {

// `bits` must stay within 1 to 63: a shift by 64 is undefined.
inline std::uint64_t rotate(std::uint64_t x, int bits) { return (x << bits) | (x >> (64 - bits)); }

struct SipState {
  std::uint64_t v0, v1, v2, v3;

  void round() {
    v0 += v1;
    v1 = rotate(v1, 13);
    v1 ^= v0;
    v0 = rotate(v0, 32);
    v2 += v3;
    v3 = rotate(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = rotate(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = rotate(v1, 17);
    v1 ^= v2;
    v2 = rotate(v2, 32);
  }
  // One compression round per word, three at the end: SipHash-1-3.
  void absorb(std::uint64_t word) {
    v3 ^= word;
    round();
    v0 ^= word;
  }
};

}  // namespace

TextHash::TextHash() : key_(randomKey()) {}

std::uint64_t TextHash::operator()(std::string_view text) const {
  SipState s{key_[0] ^ 0x736f6d6570736575ull, key_[1] ^ 0x646f72616e646f6dull, key_[0] ^ 0x6c7967656e657261ull,
             key_[1] ^ 0x7465646279746573ull};
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    // Copied because the text may start at any alignment.
    std::memcpy(&word, text.data() + i, 8);
    s.absorb(word);
  }
  // The length's low byte keeps "a" and "a\0" apart, though their zero-padded tails match. Eleven
  // bytes give one full word, then three tail bytes under 11 << 56.
  std::uint64_t last = static_cast<std::uint64_t>(text.size() & 0xFF) << 56;
  if (i < text.size()) {
    std::uint64_t tail = 0;
    std::memcpy(&tail, text.data() + i, text.size() - i);
    last |= tail;
  }
  s.absorb(last);
  s.v2 ^= 0xFF;
  s.round();
  s.round();
  s.round();
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}
