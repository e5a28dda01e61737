/*
 * Turns dashed date text into a CalendarDate with a full year, or nothing. Both readers share
 * read_dashed, which checks length, dashes, digits and ranges and leaves the year as written; each
 * reader then settles the century its own way.
 */
#include "output/stamp_date.h"

#include <cstdio>

namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// The digits of text as a number; nothing when one of them is not a digit.
std::optional<int> digits_of(std::string_view text) {
  int value = 0;
  for (char c : text) {
    if (!is_digit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// MM-DD- and then year_digits digits.
std::optional<CalendarDate> read_dashed(std::string_view text, std::size_t year_digits) {
  if (text.size() != 6 + year_digits || text[2] != '-' || text[5] != '-') return std::nullopt;
  const auto month = digits_of(text.substr(0, 2));
  const auto day = digits_of(text.substr(3, 2));
  const auto year = digits_of(text.substr(6));
  // The day is checked against 31 whatever the month, so 02-30 is accepted here.
  if (!month || !day || !year || *month < 1 || *month > 12 || *day < 1 || *day > 31) {
    return std::nullopt;
  }
  return CalendarDate{*year, *month, *day};
}

}  // namespace

std::optional<CalendarDate> read_stamp(std::string_view stamp) {
  auto date = read_dashed(stamp, stamp.size() == 9 ? 3 : 2);
  // Three digits must mean 2000 or later: "126" becomes 2026, while "026" is refused.
  if (!date || (stamp.size() == 9 && date->year < 100)) return std::nullopt;
  date->year += 1900;
  return date;
}

int birth_year_from_1900(int two_digit_year, int today_from_1900) {
  // With today at 125, a birth year of 10 is not above 25 and gives 110 (2010); 26 is above it and
  // stays 26 (1926).
  if (today_from_1900 >= 100 && two_digit_year <= today_from_1900 % 100) {
    return 100 + two_digit_year;
  }
  return two_digit_year;
}

std::optional<CalendarDate> read_birth_date(std::string_view date, int today_from_1900) {
  auto read = read_dashed(date, 2);
  if (read) read->year = 1900 + birth_year_from_1900(read->year, today_from_1900);
  return read;
}

std::string iso_date(const CalendarDate& date) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}
