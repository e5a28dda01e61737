/*
 * Applies one keyword and its value to the Game, matching whole keywords except for the LEAGUE
 * prefix, and passes whatever is left to the news settings.
 */
#include "door/config_handler.h"

#include <string>

#include "game/game.h"
#include "players/news_file.h"

void on_config_line(Game& game, std::string_view keyword, std::string_view value,
                    const kit::ConfigPlace& place) {
  if (keyword == "MOVES") {
    game.moves_per_day = read_config_count(game, keyword, value, place);
  } else if (keyword == "INACTIVEEXPIRE") {
    game.inactive_expire_days = read_config_count(game, keyword, value, place);
  } else if (keyword == "SCOREBULLETINS") {
    // The keyword alone means the game directory, because an empty bulletin_dir stands for no
    // bulletins.
    game.bulletin_dir = value.empty() ? std::string(".") : std::string(value);
  } else if (keyword.starts_with("LEAGUE")) {
    game.in_league = true;
  } else if (std::string why; apply_news_setting(game, keyword, value, why) && !why.empty()) {
    log_config_note(game, place, why);
  }
}
