/*
 * Shows the menu, takes one of its four keys and runs the choice, again and again until last holds
 * 'Y'. That value comes from a confirmed quit or from what main_menu returns; the other branches
 * store something else, so the menu comes back.
 */
#include "door/title_menu.h"

#include "game/game.h"
#include "output/screen_helpers.h"
#include "players/player_file.h"
#include "players/player_list.h"
#include "town/enter_game.h"
#include "town/main_menu.h"

void title_menu(Game& game) {
  char last = 0;
  while (last != 'Y') {
    game.door.printf("\n\r");
    game.door.printf("`blue`(`bright blue`E`blue`)`bright blue`nter the game\n\r");
    game.door.printf("`blue`(`bright blue`L`blue`)`bright blue`ist the players\n\r");
    game.door.printf("`blue`(`bright blue`D`blue`)`bright blue`ocumentation on the game\n\r");
    game.door.printf("`blue`(`bright blue`Q`blue`)`bright blue`uit back to the BBS\n\r");
    game.door.printf("\n\r`bright magenta`What do you want to do`magenta`?`bright white` ");
    char key = game.door.get_answer("ELDQ");
    game.door.printf("%c`grey`\n\r\n\r", key);
    switch (key) {
      case 'D':
        clear_screen(game);
        game.door.send_file("ONLINE.DOC");
        pause_more(game);
        last = key;
        break;
      case 'E':
        enter_game(game, game.door.session.caller_name);
        last = main_menu(game);
        // The save follows main_menu whatever it returned, so a player who goes back to the title
        // menu is saved too.
        save_current_player(game);
        break;
      case 'L':
        list_players(game);
        last = key;
        break;
      default:
        last = confirms_quit(game) ? 'Y' : 'N';
        break;
    }
  }
}
