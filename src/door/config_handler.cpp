#include "door/config_handler.h"

#include <string>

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

namespace {

bool has_digit(std::string_view value) {
  return value.find_first_of("0123456789") != std::string_view::npos;
}

// A value without a number keeps the setting: read as 0, a slip of the pen in
// INACTIVEEXPIRE would have the next maintenance remove every player not seen today,
// and one in MOVES would make characters that can never move.
void set_from(Game& game, int16_t& setting, std::string_view keyword, std::string_view value) {
  if (has_digit(value)) {
    setting = config_signed_decimal(value);
    return;
  }
  const std::string note = "configuration: " + std::string(keyword) + " \"" +
                           std::string(value.substr(0, 40)) + "\" is not a number; " +
                           std::to_string(setting) + " kept";
  game.door.log().write(game.door.clock().now(), note);
}

}  // namespace

void on_config_line(Game& game, std::string_view keyword, std::string_view value) {
  if (keyword == "MOVES") {
    set_from(game, game.moves_per_day, keyword, value);
  } else if (keyword == "INACTIVEEXPIRE") {
    set_from(game, game.inactive_expire_days, keyword, value);
  } else if (keyword == "SCOREBULLETINS") {
    game.bulletin_dir = value.empty() ? std::string(".") : std::string(value);
  }
}
