#include "combat/follow.h"

#include <cctype>
#include <string>
#include <string_view>

#include "combat/inter_node.h"
#include "combat/street.h"
#include "game/game.h"
#include "game/record_math.h"
#include "kit/markup.h"
#include "output/exit_to_bbs.h"
#include "output/screen_helpers.h"
#include "players/player_file.h"
#include "players/presence.h"

namespace {

bool same_without_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

void win_player_fight(Game& game) {
  PlayerRecord& me = game.current;
  PlayerRecord& them = game.other;
  int16_t gain = static_cast<int16_t>(them.experience / 10);
  me.experience = add_saturated(me.experience, int32_t{gain});
  them.experience = static_cast<int16_t>(them.experience - gain);
  them.hit_points = 0;
  if (me.hit_points < 1) me.hit_points = 1;
  set_text(them.last_attacker, text_of(me.handle));
  game.door.printf("`bright white`You survive and gain %d experience.\n\r", gain);
  game.door.printf("Going through their pockets, you find $%ld.`gray`\n\r\n\r",
                   static_cast<long>(them.on_hand));
  me.on_hand = add_saturated(me.on_hand, int64_t{them.on_hand});
  them.on_hand = 0;
  if (me.is_vampire == 1) {
    me.thirst = devotion_down(me.thirst);
    them.faith = devotion_down(them.faith);
  } else {
    me.faith = devotion_up(me.faith);
    them.thirst = devotion_up(them.thirst);
  }
  save_current_player(game);
  save_other_player(game);
  pause_more(game);
}

[[noreturn]] void lose_player_fight(Game& game) {
  PlayerRecord& me = game.current;
  PlayerRecord& them = game.other;
  if (me.is_vampire == 1) {
    me.thirst = devotion_up(me.thirst);
    them.faith = devotion_up(them.faith);
  } else {
    me.faith = devotion_down(me.faith);
    them.thirst = devotion_down(them.thirst);
  }
  int16_t loss = static_cast<int16_t>(me.experience / 10);
  them.experience = add_saturated(them.experience, int32_t{loss});
  them.on_hand = add_saturated(them.on_hand, int64_t{me.on_hand});
  me.experience = static_cast<int16_t>(me.experience - loss);
  me.on_hand = 0;
  me.hit_points = 0;
  them.hit_points = them.max_hit_points;
  save_current_player(game);
  save_other_player(game);
  game.door.printf("`red`You have been left for dead.\n\r");
  game.door.printf("`bright red`The victor took the money from your pockets,\n\r");
  game.door.printf("and you lost ten percent of your experience.`gray`\n\r\n\r");
  exit_to_bbs(game);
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
    if (challenge_node(game, node) == FightOutcome::Fell) settle_player_fight(game);
    return;
  }
  if (street_fight(game) == 1) return;
  settle_player_fight(game);
}

void settle_player_fight(Game& game) {
  if (game.other.hit_points < 1) {
    win_player_fight(game);
  } else {
    lose_player_fight(game);
  }
}
