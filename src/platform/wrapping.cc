/*
 * Reads a decimal number in unsigned arithmetic, where overflow wraps instead of being undefined,
 * so "4294967297" gives 1.
 */
#include "platform/wrapping.h"

#include "platform/ascii.h"

std::int32_t parseDecimal32(const char* p, const char* end) {
  while (p < end && isAsciiSpace(static_cast<unsigned char>(*p))) ++p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  std::uint32_t value = 0;
  while (p < end && isAsciiDigit(static_cast<unsigned char>(*p))) {
    value = value * 10u + static_cast<std::uint32_t>(*p - '0');
    ++p;
  }
  // Negating while still unsigned lets "-2147483648" through without signed overflow.
  if (negative) value = 0u - value;
  return static_cast<std::int32_t>(value);
}
