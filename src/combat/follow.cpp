/*
 * Asks for a name, finds that player and picks the kind of fight: a target playing on a node is
 * challenged live, one who is not is fought in the street. The target travels in game.other and
 * game.other_slot, so find_other_player has to succeed before the later steps read them.
 */
#include "combat/follow.h"

#include <cctype>
#include <string>
#include <string_view>

#include "combat/challenge.h"
#include "combat/fight_end.h"
#include "combat/player_fight.h"
#include "combat/street.h"
#include "game/game.h"
#include "kit/markup.h"
#include "output/screen_helpers.h"
#include "players/find_other.h"
#include "players/player_file.h"
#include "players/presence.h"

namespace {

bool same_without_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // toupper is undefined for negative values other than EOF, so a plain char goes through
    // unsigned char first.
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

void follow_player(Game& game) {
  game.door.printf("\n\r`green`Who do you want to follow?: `white`");
  std::string name = game.door.input_str(25, 32, 'z');
  if (same_without_case(name, text_of(game.current.handle))) {
    game.door.printf("\n\r`cyan`Having difficulty accepting who you are, mate?`white`\n\r\n\r");
    pause_more(game);
    return;
  }
  if (!find_other_player(game, name)) return;
  clear_screen(game);
  game.door.printf("`grey`You follow %s down a dimly lit street.\n\r",
                   kit::as_typed(text_of(game.other.handle)).c_str());
  int16_t node = node_of_slot(game, game.other_slot);
  if (node != -1) {
    // Escaped and NoAnswer settle nothing; only a fall does.
    if (challenge_node(game, node) == FightOutcome::Fell) settle_attack(game, FightWay::Live);
    return;
  }
  if (street_fight(game) == FightOutcome::Escaped) return;
  settle_attack(game, FightWay::Absent);
}
