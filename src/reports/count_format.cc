#include "reports/count_format.h"

#include <cstdint>

const char* formatCount(std::int32_t count, CountText& buffer) {
  // The magnitude in 64 bits, so that the most negative count has one too.
  std::int64_t magnitude = count;
  std::size_t out = 0;
  if (magnitude < 0) {
    buffer[out++] = '-';
    magnitude = -magnitude;
  }
  char digits[10];
  std::size_t digitCount = 0;
  do {
    digits[digitCount++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude > 0);
  // Left to right, a comma wherever a whole number of groups of three is still to come.
  for (std::size_t left = digitCount; left > 0; --left) {
    buffer[out++] = digits[left - 1];
    std::size_t toCome = left - 1;
    if (toCome > 0 && toCome % 3 == 0) buffer[out++] = ',';
  }
  buffer[out] = '\0';
  return buffer;
}
