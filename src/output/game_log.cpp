/*
 * Writes the line to the log first, then hands it to the optional hook.
 */
#include "output/game_log.h"

#include "game/game.h"

void log_line(Game& game, std::string_view line) {
  game.door.log().write(game.door.clock().now(), line);
  if (game.on_log_line) game.on_log_line(line);
}
