// The dates a player record keeps as text, read back as calendar dates: the stamps
// today_stamp writes ("%02d-%02d-%02d", the year counted from 1900) and the two-digit
// birth dates a BBS passes or a caller types.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct CalendarDate {
  int year;  // in full: 2026
  int month;
  int day;
};

// A stamp of today_stamp: MM-DD-YY up to 1999, MM-DD-YYY from 2000 on. Nothing for any
// other text, or a month or day out of range.
std::optional<CalendarDate> read_stamp(std::string_view stamp);

// The birth year counted from 1900. Two digits cannot say the century, so take the
// latest one that does not put the birth in the future: a caller born in 2010 must
// not come out a hundred years old and be offered adult content. Before 2000 every
// year is 19YY.
int birth_year_from_1900(int two_digit_year, int today_from_1900);

// A birth date MM-DD-YY, its year read as birth_year_from_1900 reads it. Nothing for
// any other text.
std::optional<CalendarDate> read_birth_date(std::string_view date, int today_from_1900);

// "2026-12-25".
std::string iso_date(const CalendarDate& date);
