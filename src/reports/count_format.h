#pragma once
// Counts as decimal text with a comma between each group of three digits.

#include <cstdint>

/// Room for the longest count text: a sign, ten digits, three commas and the NUL.
using CountText = char[15];

/// Writes the count into `buffer` ("1,234,567", "-1,234") and returns it.
const char* formatCount(std::int32_t count, CountText& buffer);
