/*
 * Checks both directions between a calendar date and the short month/day/year text: dateText
 * writes the year's last two digits, and isoDateOf reads such a text into an ISO date or into
 * nothing.
 */
#include "model/date_texts.h"

#include <gtest/gtest.h>

TEST(DateText, WritesMonthAndDayWithoutAndTheYearWithTwoDigits) {
  struct Case {
    CalendarDate date;
    const char* text;
  };
  const Case cases[] = {
      {{12, 22, 2026}, "12/22/26"}, {{1, 5, 2005}, "1/5/05"}, {{12, 25, 1989}, "12/25/89"}, {{1, 5, 1990}, "1/5/90"},
      {{7, 3, 1991}, "7/3/91"},     {{1, 1, 2000}, "1/1/00"}, {{10, 31, 2099}, "10/31/99"}, {{2, 29, 2100}, "2/29/00"},
  };
  for (const Case& c : cases) EXPECT_EQ(dateText(c.date), c.text) << c.text;
}

TEST(IsoDate, ReadsTheReportsDateTexts) {
  struct Case {
    const char* text;
    const char* iso;  // null: no date
  };
  // Two-digit years from 80 up land in the 1900s and 79 lands in 2079, while a three-digit year
  // counts on from 1900, so 126 is 2026.
  const Case cases[] = {
      {"12/22/26", "2026-12-22"}, {"1/5/05", "2005-01-05"},   {"1/5/94", "1994-01-05"},
      {"2/29/80", "1980-02-29"},  {"12/31/79", "2079-12-31"}, {"2/29/00", "2000-02-29"},
      {"1/5/126", "2026-01-05"},  {"7/4/1990", "1990-07-04"}, {"", nullptr},
      {"2/30/26", nullptr},       {"13/1/26", nullptr},       {"0/1/26", nullptr},
      {"1/0/26", nullptr},        {"2/29/26", nullptr},       {"1/5", nullptr},
      {"1/5/26x", nullptr},       {"a/b/c", nullptr},         {"1//26", nullptr},
      {"123/1/26", nullptr},      {"1/5/12345", nullptr},
  };
  for (const Case& c : cases) {
    std::optional<std::string> iso = isoDateOf(c.text);
    if (c.iso) {
      EXPECT_EQ(iso, std::optional<std::string>(c.iso)) << c.text;
    } else {
      // The streamed *iso is evaluated only when the expectation fails, which is when iso holds a
      // value.
      EXPECT_FALSE(iso) << c.text << " gave " << *iso;
    }
  }
}
