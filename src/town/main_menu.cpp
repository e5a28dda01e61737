#include "town/main_menu.h"

#include <string>

#include "combat/challenge.h"
#include "game/game.h"
#include "game/record_math.h"
#include "output/screen_helpers.h"
#include "town/menu_keys.h"

namespace {

bool is_vampire(const Game& game) {
  return game.current.is_vampire != 0;
}

void send_menu_file(Game& game) {
  game.door.send_file(is_vampire(game) ? "MENU2" : "MENU1");
}

// The key list of the prompt is the key set of the table, so a new key is one edit.
void show_prompt(Game& game) {
  const std::string keys = menu_key_set(is_vampire(game));
  game.door.printf("`bright white`[ %d moves left ][ %d mins left ]\n\r[%s]> ", game.current.moves,
                   game.door.session.minutes_left, keys.c_str());
}

// The move is charged after the place returns, whatever happened there; a place
// that ends the door never comes back to be charged.
void run_place(Game& game, const MenuKey& key) {
  if (key.costs_move && game.current.moves <= 0) {
    game.door.printf("`bright white`Yawn`gray`, you are exhausted for today.\n\r");
    pause_more(game);
    return;
  }
  if (key.place != nullptr) key.place(game);
  if (key.costs_move) game.current.moves = wrap16(game.current.moves - 1);
}

// One pass of the menu; true when the caller has confirmed quitting.
bool menu_pass(Game& game) {
  check_challenge(game);
  if (!game.expert_mode) send_menu_file(game);
  show_prompt(game);
  // A challenge that comes while the menu waits is answered at once, as the next pass
  // answers it, so an idle player does not leave the challenger waiting for a key.
  const char pressed = game.door.get_answer(menu_key_set(is_vampire(game)) + "\n\r",
                                            [&game] { return challenge_waiting(game); });
  if (pressed == '\0') {
    game.door.printf("\n\r");
    return false;
  }
  game.door.printf("`grey`%c\n\r", pressed);
  const MenuKey* key = find_menu_key(pressed);
  // Enter (CR or LF) is the one accepted key outside the table: it acts as ?.
  switch (key == nullptr ? MenuAction::ShowMenu : key->action) {
    case MenuAction::Place:
      run_place(game, *key);
      return false;
    case MenuAction::Quit:
      return confirms_quit(game);
    case MenuAction::Expert:
      game.expert_mode = !game.expert_mode;
      return false;
    case MenuAction::ShowMenu:  // ? and Enter
      if (game.expert_mode) send_menu_file(game);
      return false;
  }
  return false;
}

}  // namespace

bool confirms_quit(Game& game) {
  game.door.printf("`bright red`Are you sure you want to QUIT? (Y/N) `bright grey`");
  const char answer = game.door.get_answer("YN");
  game.door.printf("%c`grey`\n\r\n\r", answer);
  return answer == 'Y';
}

char main_menu(Game& game) {
  while (!menu_pass(game)) {
  }
  return 'Y';
}
