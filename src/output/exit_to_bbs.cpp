/*
 * Shows the farewell prompt, waits for one key, then passes errorlevel and reason to the door's
 * exit, which must not return.
 */
#include "output/exit_to_bbs.h"

#include "game/game.h"
#include "kit/markup.h"

void exit_to_bbs(Game& game, int errorlevel, kit::ExitReason reason) {
  game.door.printf("`bright blue`Press Any Key to Return to `bright yellow`%s...\n\r",
                   kit::as_typed(game.door.session.board_name).c_str());
  game.door.get_key(true);
  game.door.exit(errorlevel, false, reason);
}
