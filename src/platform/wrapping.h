#pragma once
// Signed 32-bit and 16-bit arithmetic that wraps as the counters of the DOS
// program did, without undefined behaviour on overflow.

#include <cstdint>

inline std::int32_t wrapAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
inline std::int32_t wrapSub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
inline std::int16_t wrapTo16(std::uint32_t value) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

/// Decimal number as C's atoi/atol read it: leading white space, one sign,
/// digits up to the first other byte; no digits gives 0. Wraps modulo 2^32.
std::int32_t parseDecimal32(const char* text, const char* end);
