/*
 * Writes a calendar date as month/day/year text and reads such a text back into an ISO 8601 date.
 * Reading runs left to right: one position moves through the three fields, the number of year
 * digits picks the century, and the day is checked against that full year.
 */
#include "model/date_texts.h"

#include "model/report_period.h"
#include "platform/text_format.h"

std::string dateText(const CalendarDate& date) {
  // The second remainder brings a negative year into 0-99: -1 gives -1, then 99.
  int twoDigitYear = ((date.year % 100) + 100) % 100;
  return formatText("%d/%d/%02d", date.month, date.day, twoDigitYear);
}

namespace {
// A field of at most `maxDigits` digits at `at`, followed by '/' or, for the
// last field, by the end of the text; `at` moves past it.
std::optional<int> dateField(std::string_view text, std::size_t& at, std::size_t maxDigits, bool last) {
  std::size_t from = at;
  int value = 0;
  // Stopping at maxDigits leaves a surplus digit where the slash should be, so "123/4/26" is
  // refused.
  while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - from < maxDigits) {
    value = value * 10 + (text[at] - '0');
    ++at;
  }
  if (at == from) return std::nullopt;
  if (last) return at == text.size() ? std::optional<int>(value) : std::nullopt;
  if (at >= text.size() || text[at] != '/') return std::nullopt;
  ++at;
  return value;
}

int fullYear(int year, std::size_t digits) {
  // The digits written decide, not the value: "05" is 2005, "005" is 1905.
  if (digits <= 2) return year < 80 ? 2000 + year : 1900 + year;
  if (digits == 3) return kFilterYearBase + year;
  return year;
}

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}
}  // namespace

std::optional<std::string> isoDateOf(std::string_view text) {
  std::size_t at = 0;
  std::optional<int> month = dateField(text, at, 2, false);
  std::optional<int> day = month ? dateField(text, at, 2, false) : std::nullopt;
  std::size_t yearFrom = at;
  std::optional<int> year = day ? dateField(text, at, 4, true) : std::nullopt;
  if (!year) return std::nullopt;
  int fullYearValue = fullYear(*year, at - yearFrom);
  // The month is tested first because daysInMonth indexes its table with it.
  if (*month < 1 || *month > 12 || *day < 1 || *day > daysInMonth(fullYearValue, *month)) return std::nullopt;
  return formatText("%04d-%02d-%02d", fullYearValue, *month, *day);
}
