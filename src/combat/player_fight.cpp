#include "combat/player_fight.h"

#include <optional>

#include "combat/fight_end.h"
#include "game/game.h"
#include "game/record_math.h"
#include "output/screen_helpers.h"
#include "players/news_file.h"
#include "players/player_file.h"

namespace {

// The news of a fight, once it is settled and saved; nothing on the side attacked.
void tell_fight(Game& game, std::optional<FightWay> way, bool won, int32_t experience,
                int32_t money) {
  if (!way) return;
  NewsEvent news = news_of(NewsKind::Fight, game.current, game.other);
  news.won = won;
  news.live = *way == FightWay::Live;
  news.experience = experience;
  news.money = money;
  record_news(game, news);
}

void win_player_fight(Game& game, std::optional<FightWay> way) {
  PlayerRecord& me = game.current;
  PlayerRecord& them = game.other;
  int16_t gain = wrap16(them.experience / 10);
  const int32_t taken = them.on_hand;
  me.experience = add_saturated(me.experience, int32_t{gain});
  them.experience = wrap16(them.experience - gain);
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
  save_both_players(game);
  tell_fight(game, way, true, gain, taken);
  pause_more(game);
}

// The other player's side first: what they win is counted from what the current
// player had before the defeat.
[[noreturn]] void lose_player_fight(Game& game, std::optional<FightWay> way) {
  PlayerRecord& me = game.current;
  PlayerRecord& them = game.other;
  const PlayerRecord before = me;
  if (me.is_vampire == 1) {
    them.faith = devotion_up(them.faith);
  } else {
    them.thirst = devotion_down(them.thirst);
  }
  them.experience = add_saturated(them.experience, me.experience / 10);
  them.on_hand = add_saturated(them.on_hand, int64_t{me.on_hand});
  them.hit_points = them.max_hit_points;
  take_defeat(me);
  save_both_players(game);
  tell_fight(game, way, false, before.experience - me.experience, before.on_hand);
  leave_for_dead(game);
}

void settle(Game& game, std::optional<FightWay> way) {
  if (game.other.hit_points < 1) {
    win_player_fight(game, way);
  } else {
    lose_player_fight(game, way);
  }
}

}  // namespace

void settle_player_fight(Game& game) {
  settle(game, std::nullopt);
}

void settle_attack(Game& game, FightWay way) {
  settle(game, way);
}
