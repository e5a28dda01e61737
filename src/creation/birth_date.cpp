#include "creation/birth_date.h"

#include <cstdio>
#include <ctime>
#include <string_view>

#include "creation/create_character.h"
#include "game/game.h"
#include "output/screen_helpers.h"
#include "output/stamp_date.h"

namespace {

constexpr const char* kInvalid = "`flashing red`INVALID! Try again.\n\r";

int16_t number_of(std::string_view digits) {
  int16_t value = 0;
  for (char c : digits) value = static_cast<int16_t>(value * 10 + (c - '0'));
  return value;
}

int16_t read_number(Game& game) {
  return number_of(game.door.input_str(2, '0', '9'));
}

int16_t ask_month(Game& game) {
  while (true) {
    game.door.printf("                 Enter the month (1-12): `grey`");
    int16_t month = read_number(game);
    if (month >= 1 && month <= 12) return month;
    game.door.printf("%s`bright white`", kInvalid);
  }
}

int16_t ask_day(Game& game) {
  while (true) {
    game.door.printf("`bright white`                 Enter the day (1-31): `grey`");
    int16_t day = read_number(game);
    if (day >= 1 && day <= 31) return day;
    game.door.printf("%s", kInvalid);
  }
}

// Two characters from position at, read as a number up to the first non-digit; a
// date too short to hold them reads as 0.
int two_digits_at(std::string_view date, std::size_t at) {
  int value = 0;
  for (std::size_t i = at; i < at + 2 && i < date.size(); ++i) {
    if (date[i] < '0' || date[i] > '9') break;
    value = value * 10 + (date[i] - '0');
  }
  return value;
}

// Two digits (or fewer) are taken as they are, the last two of a year 1900 to 1999. A
// caller who types the whole year means the same: 1900 up to this year is kept as its
// last two digits, which the age reads back in the right century (2010 as 10, read as
// 2010 while 10 is not in the future). Three digits, or four outside those years, say
// no year and are asked again.
int16_t ask_year(Game& game) {
  const std::tm today = local_today(game);
  while (true) {
    game.door.printf("`bright white`                 Enter the year (19xx): `grey`");
    const std::string digits = game.door.input_str(4, '0', '9');
    const int16_t year = number_of(digits);
    if (digits.size() <= 2) return year;
    if (digits.size() == 4 && year >= 1900 && year <= today.tm_year + 1900) {
      return static_cast<int16_t>(year % 100);
    }
    game.door.printf("%s", kInvalid);
  }
}

}  // namespace

std::string ask_birth_date(Game& game) {
  while (true) {
    game.door.printf(
        "\n\r`bright white`Records update - Please enter your birthdate as follows:\n\r");
    int16_t month = ask_month(game);
    int16_t day = ask_day(game);
    int16_t year = ask_year(game);
    char date[24];
    std::snprintf(date, sizeof date, "%02d-%02d-%02d", month, day, year);
    game.door.printf("\n\r`bright white`Is %s correct? (Y/N) ", date);
    if (game.door.get_answer("YN") == 'Y') return date;
  }
}

int16_t age_from_birth_date(Game& game, std::string_view birth_date) {
  const std::tm today = local_today(game);
  const int month = two_digits_at(birth_date, 0);
  const int day = two_digits_at(birth_date, 3);
  const int year = birth_year_from_1900(two_digits_at(birth_date, 6), today.tm_year);
  int age = today.tm_year - year;
  const int today_month = today.tm_mon + 1;
  if (today_month < month || (today_month == month && today.tm_mday < day)) --age;
  return static_cast<int16_t>(age);
}

int16_t choose_language_level(Game& game, int16_t age) {
  if (age < 18) return 0;
  game.door.printf(
      "\n\r\n\r`bright blue`Our records show that you are `yellow`%d`bright blue` years old.\n\r",
      age);
  game.door.printf("You can therefore choose the level of language and situations you may\n\r");
  game.door.printf("encounter within the game.  Your choices are:\n\r\n\r");
  game.door.printf("     L)ewd  - R to NC-17 rating - Tastefully risque, yet vulgar\n\r");
  game.door.printf("     R)ude  - PG-13 rating      - Minimal use of mature language\n\r");
  game.door.printf("     P)rude - G rating          - If you offend easily, choose this\n\r");
  switch (game.door.get_answer("LRP")) {
    case 'L':
      return 2;
    case 'R':
      return 1;
    default:
      return 0;
  }
}
