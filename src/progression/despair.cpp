/*
 * Shows the hunter's or vampire's despair text and asks for E or S: S prints the recovery, pauses
 * and returns, while E deletes the character, records the news, pauses and leaves for the BBS.
 */
#include "progression/despair.h"

#include "game/game.h"
#include "output/exit_to_bbs.h"
#include "output/screen_helpers.h"
#include "players/news_file.h"
#include "players/player_file.h"
#include "progression/despair_text.h"

void despair_scene(Game& game) {
  auto& door = game.door;
  const bool vampire = game.current.is_vampire != 0;
  clear_screen(game);
  vampire ? show_vampire_despair(game) : show_hunter_despair(game);
  door.printf("`cyan` (E)nd it all!\n\r");
  door.printf(" (S)nap out of it! Don't do it!\n\r\n\r");
  door.printf(" What do you do?");
  if (door.get_answer("es") == 's') {
    vampire ? show_vampire_recovery(game) : show_hunter_recovery(game);
    pause_more(game);
    return;
  }
  vampire ? show_vampire_end(game) : show_hunter_end(game);
  door.printf("`bright white`                                  THE END...\n\r\n\r");
  // Deleting comes before the pause, so a caller who drops at the prompt has already lost the
  // character.
  delete_current_player(game);
  record_news(game, news_of(NewsKind::Fallen, game.current));
  pause_more(game);
  exit_to_bbs(game);
}
