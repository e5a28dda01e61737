/*
 * Runs tables of date text through read_stamp and read_birth_date and compares the result as an
 * ISO date, with a null pointer marking text that must be refused. The refused stamps cover wrong
 * length, wrong separators, a letter among the digits and values out of range.
 */
#include "output/stamp_date.h"

#include <gtest/gtest.h>

namespace {

TEST(StampDate, ReadsTheStampsTodayStampWrites) {
  struct Case {
    const char* stamp;
    const char* date;  // nullptr: no date
  } cases[] = {
      {"12-25-126", "2026-12-25"}, {"03-25-97", "1997-03-25"},  {"01-05-101", "2001-01-05"},
      {"12-31-99", "1999-12-31"},  {"01-01-100", "2000-01-01"}, {"12-25-026", nullptr},
      {"13-01-126", nullptr},      {"00-10-126", nullptr},      {"02-32-126", nullptr},
      {"2-7-72", nullptr},         {"12/25/126", nullptr},      {"", nullptr},
      {"12-25-1a6", nullptr},      {"12-25-1266", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stamp);
    const auto read = read_stamp(c.stamp);
    ASSERT_EQ(read.has_value(), c.date != nullptr);
    if (read) {
      EXPECT_EQ(iso_date(*read), c.date);
    }
  }
}

// Year 25 with today at 125 is the border that still falls in this century, and 26 goes back to
// 1926. 02-30-75 is read, since days are only held to 31.
TEST(StampDate, ReadsATwoDigitBirthYearInTheLatestCenturyNotToCome) {
  struct Case {
    const char* born;
    int today_from_1900;
    const char* date;
  } cases[] = {
      {"03-14-80", 125, "1980-03-14"}, {"05-12-10", 125, "2010-05-12"},
      {"05-12-25", 125, "2025-05-12"}, {"01-01-26", 125, "1926-01-01"},
      {"05-12-10", 99, "1910-05-12"},  {"02-30-75", 125, "1975-02-30"},
      {"1980-03-14", 125, nullptr},    {"03-14-1980", 125, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.born);
    const auto read = read_birth_date(c.born, c.today_from_1900);
    ASSERT_EQ(read.has_value(), c.date != nullptr);
    if (read) {
      EXPECT_EQ(iso_date(*read), c.date);
    }
  }
}

}  // namespace
