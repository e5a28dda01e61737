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
    game.door.kernel();
    const int64_t elapsed = clock.ticks() - start;
    if (elapsed >= wanted) return;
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
