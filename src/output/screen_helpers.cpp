/*
 * Screen, waiting and date-stamp routines that work through the game's door and its clock. The
 * waits are loops over clock ticks that keep calling the kit, so a caller who hangs up or stays
 * idle is noticed during a wait. Stamps are made from local time, and valid_stamp checks text
 * against the same format, down to the days of the month.
 */
#include "output/screen_helpers.h"

#include <cstdio>
#include <ctime>

#include "game/game.h"

void clear_screen(Game& game) {
  game.door.clear_screen();
  if (game.door.session.rip_on) game.door.printf("\n\r");
}

void pause_more(Game& game) {
  game.door.printf("`blue`[`bright blue` More... `blue`]");
  game.door.get_key(true);
  game.door.printf("\n\r`white`");
}

void wait_seconds(Game& game, int seconds) {
  wait_ticks(game, static_cast<int64_t>(seconds) * 18);
}

void wait_ticks(Game& game, int64_t wanted) {
  kit::Clock& clock = game.door.clock();
  const int64_t start = clock.ticks();
  while (true) {
    // Runs at least once, even for a wait of zero ticks, and may end the door from inside the
    // wait.
    game.door.kernel();
    const int64_t elapsed = clock.ticks() - start;
    if (elapsed >= wanted) return;
    // The added millisecond makes up for the division rounding down: one tick left gives 55 + 1 =
    // 56 ms. The cap of 250 ms brings the loop back to the kernel about four times a second.
    const int64_t left_ms = (wanted - elapsed) * 1000 / 18 + 1;
    clock.wait_for_input(-1, static_cast<int>(left_ms < 250 ? left_ms : 250));
  }
}

std::string today_stamp(Game& game) {
  return stamp_of(game.door.clock().now());
}

std::tm local_today(Game& game) {
  const std::time_t now = game.door.clock().now();
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

std::string stamp_of(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[40];
  std::snprintf(stamp, sizeof stamp, "%02d-%02d-%02d", local.tm_mon + 1, local.tm_mday,
                local.tm_year);
  return stamp;
}

namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

bool leap(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

}  // namespace

bool valid_stamp(std::string_view text) {
  // The length is checked first, so the fixed positions read here and below exist.
  if (text.size() < 8 || text.size() > 9 || text[2] != '-' || text[5] != '-') return false;
  for (std::size_t i : {0, 1, 3, 4, 6, 7}) {
    if (!is_digit(text[i])) return false;
  }
  if (text.size() == 9 && !is_digit(text[8])) return false;
  const int month = (text[0] - '0') * 10 + (text[1] - '0');
  const int day = (text[3] - '0') * 10 + (text[4] - '0');
  int year = 0;
  for (char c : text.substr(6)) year = year * 10 + (c - '0');
  if (text.size() == 9 && year < 100) return false;  // 2000 on has exactly three digits
  // February has 29 here; the last line then refuses that day outside leap years, so 02-29-100
  // (2000) passes and 02-29-101 does not.
  static constexpr int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
  return !(month == 2 && day == 29 && !leap(1900 + year));
}
