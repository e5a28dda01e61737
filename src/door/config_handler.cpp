#include "door/config_handler.h"

#include "game/game.h"

int16_t config_signed_decimal(std::string_view value) {
  std::size_t i = 0;
  while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
  bool negative = false;
  if (i < value.size() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
  long n = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
    // Saturate rather than wrap: "MOVES 99999" must not turn into a negative count.
    if (n <= 32768) n = n * 10 + (value[i] - '0');
  }
  if (negative) return static_cast<int16_t>(n > 32768 ? -32768 : -n);
  return static_cast<int16_t>(n > 32767 ? 32767 : n);
}

void on_config_line(Game& game, std::string_view keyword, std::string_view value) {
  if (keyword == "MOVES") {
    game.moves_per_day = config_signed_decimal(value);
  } else if (keyword == "INACTIVEEXPIRE") {
    game.inactive_expire_days = config_signed_decimal(value);
  } else if (keyword == "SCOREBULLETINS") {
    game.bulletin_dir = value.empty() ? std::string(".") : std::string(value);
  } else if (keyword.starts_with("LEAGUE")) {
    game.in_league = true;
  }
}
