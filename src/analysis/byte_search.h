#pragma once
// The forward searches of the scan over a span of bytes, 32 or 64 positions
// at a time (AVX2 where the processor has it, else SSE2): the places where a
// mark's pattern holds, the end of a quiplet's text and the bytes of a set. No byte outside the span is ever loaded.

#include <array>
#include <cstddef>

/// Which bytes can start a mark.
enum class MarkStarts {
  WithFlag,     // 0xFE, '*', '-' and 0xE1 (the chunk scan: a flag ends a message's search)
  WithoutFlag,  // 0xFE, '*' and '-' (one message's bytes: no header inside)
};

/// True when the byte can start a mark.
inline bool canStartMark(unsigned char c, MarkStarts starts) {
  return c == 0xFE || c == '*' || c == '-' || (starts == MarkStarts::WithFlag && c == 0xE1);
}

/// The mark patterns, in the order the recognition tests them, on the bytes
/// 0, 1, 2, 3, 6, 7 and 8 places on from a position: true when one holds
/// (the next header's flag WithFlag).
constexpr bool markPatternHolds(unsigned char b0, unsigned char b1, unsigned char b2, unsigned char b3,
                                unsigned char b6, unsigned char b7, unsigned char b8, MarkStarts starts) {
  constexpr unsigned char kSquare = 0xFE;
  bool starOrSquare = b0 == '*' || b0 == kSquare;
  bool arrow = b0 == '-' && b1 == '>';
  return (b0 == kSquare && b2 == 'E' && b3 == 'Z') ||     // "■ EZ"
         (starOrSquare && b2 == 'Q' && b3 == 'D') ||      // "* QD", "■ QD"
         (starOrSquare && b2 == 'D' && b3 == 'e') ||      // "* De", "■ De"
         (starOrSquare && b2 == 'Q' && b3 == 'P') ||      // "* QP", "■ QP"
         (starOrSquare && b6 == 'Q' && b7 == 'w') ||      // "Qw" six places on
         (arrow && b8 == 'M') ||                          // "->" and 'M' eight places on
         (b0 == '*' && b6 == 'P') ||                      // '*' and 'P' six places on
         (starOrSquare && b2 == 'Q' && b3 == 'N') ||      // "* QN", "■ QN"
         (arrow && b8 == 'N') ||                          // "->" and 'N' eight places on
         (starts == MarkStarts::WithFlag && b0 == 0xE1);  // the next header's flag
}

/// The first position in [from, end) where one of the mark patterns may hold (the next header's flag among them
/// WithFlag), or `end`: no position where one holds is passed. The patterns look up to eight bytes on and no byte past
/// `end` is looked at, so in the last 40 positions the first byte alone may decide (canStartMark). A run of '*' or '-'
/// that starts no mark is passed 32 positions at a time.
std::size_t findMarkPattern(const unsigned char* data, std::size_t from, std::size_t end, MarkStarts starts);

/// The first position in [from, end) of data that is an active flag: 0xE1
/// behind three spaces (positions 0 to 2 have no three bytes before them), or
/// `end` when there is none.
std::size_t findHeaderFlag(const unsigned char* data, std::size_t from, std::size_t end);

/// The first position in [from, end) of data holding 0xE3 (a line end) or a
/// zero byte, or `end` when there is none.
std::size_t findTextEnd(const unsigned char* data, std::size_t from, std::size_t end);

/// A set of bytes to look for.
class ByteSet {
 public:
  void add(unsigned char byte);
  bool has(unsigned char byte) const { return member_[byte]; }

 private:
  friend std::size_t findAnyOf(const unsigned char* data, std::size_t from, std::size_t end, const ByteSet& set);
  static constexpr std::size_t kCompared = 8;  // sets of up to 8 bytes are searched 32 positions at a time
  std::array<bool, 256> member_{};
  std::array<unsigned char, kCompared> list_{};
  std::size_t count_ = 0;
};

/// The first position in [from, end) of data holding a byte of the set, or
/// `end` when there is none.
std::size_t findAnyOf(const unsigned char* data, std::size_t from, std::size_t end, const ByteSet& set);

/// Tests: the searches use SSE2 alone (true), or AVX2 where the processor has it.
void searchWithoutAvx2ForTest(bool without);
