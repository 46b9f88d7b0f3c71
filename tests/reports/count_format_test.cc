/*
 * Checks that formatCount turns 32-bit counts, both ends of the range included, into decimal text
 * with comma groups, written into a CountText that the caller supplies.
 */
#include "reports/count_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

struct CountCase {
  std::int32_t count;
  const char* text;
};

TEST(FormatCount, GroupsDigitsInThreesFromTheRight) {
  const CountCase cases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1,000"},
      {12345, "12,345"},
      {999999, "999,999"},
      {1000000, "1,000,000"},
      {1234567, "1,234,567"},
      {-1, "-1"},
      {-999, "-999"},
      {-1234, "-1,234"},
      {INT32_MAX, "2,147,483,647"},
      {INT32_MIN, "-2,147,483,648"},
  };
  for (const CountCase& c : cases) {
    CountText buffer;
    EXPECT_STREQ(formatCount(c.count, buffer), c.text) << c.count;
  }
}

TEST(FormatCount, ReturnsTheCallersBufferAndAReuseOverwritesItWhole) {
  CountText buffer;
  const char* first = formatCount(-2147483647 - 1, buffer);
  EXPECT_EQ(first, &buffer[0]);
  // A sign, ten digits and three commas make the 14 characters.
  EXPECT_EQ(std::string(first).size(), 14u);
  EXPECT_STREQ(formatCount(5, buffer), "5");
  // The terminator now stands where the longer text had its first digit.
  EXPECT_EQ(buffer[1], '\0');
}

}  // namespace
