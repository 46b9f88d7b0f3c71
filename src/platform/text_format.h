#pragma once
// printf-style formatting into a string, shared by the console, the files and
// the report sink.

#include <cstdarg>
#include <cstdint>
#include <string>

/// The formatted text.
std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// The formatted text of a va_list (which is consumed).
std::string formatTextV(const char* format, va_list args);

/// A count in decimal with a comma between each group of three digits
/// ("1,234,567", "-1,234").
std::string groupedDecimal(std::int64_t count);
