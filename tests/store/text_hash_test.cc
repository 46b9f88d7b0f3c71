/*
 * Checks that a text hash depends on its key and on every byte of the text, and that default-made
 * hashes do not share a key.
 */
#include "store/text_hash.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(TextHash, TheKeyDecidesTheValues) {
  TextHash one({1, 2});
  TextHash again({1, 2});
  TextHash other({3, 4});
  std::set<std::uint64_t> values;
  int agreeing = 0;
  for (int i = 0; i < 1000; ++i) {
    std::string text = "Quiplet " + std::to_string(i);
    EXPECT_EQ(one(text), again(text));
    agreeing += one(text) == other(text);
    values.insert(one(text));
  }
  EXPECT_EQ(agreeing, 0);
  EXPECT_EQ(values.size(), 1000u);
  // Every byte counts, the length too.
  EXPECT_NE(one(std::string_view("ab\0", 3)), one("ab"));
  // Both texts have 80 characters, so only the last byte tells them apart.
  EXPECT_NE(one(std::string(80, 'x')), one(std::string(79, 'x') + "y"));
}

TEST(TextHash, EachStoreDrawsItsOwnKey) {
  TextHash first;
  TextHash second;
  EXPECT_NE(first("the same text"), second("the same text"));
}
