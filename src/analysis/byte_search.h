#pragma once
// The forward searches of the scan over a span of bytes, 32 or 64 positions
// at a time (AVX2 where the processor has it, else SSE2): the bytes that can
// start a mark, and the end of a quiplet's text. No byte outside the span is
// ever loaded.

#include <array>
#include <cstddef>

/// Which bytes can start a mark.
enum class MarkStarts {
  WithFlag,     // 0xFE, '*', '-' and 0xE1 (the chunk scan: a flag ends a message's search)
  WithoutFlag,  // 0xFE, '*' and '-' (one message's bytes: no header inside)
};

/// The first position in [from, end) of data holding a byte that can start a
/// mark, or `end` when there is none.
std::size_t findMarkStart(const unsigned char* data, std::size_t from, std::size_t end, MarkStarts starts);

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
