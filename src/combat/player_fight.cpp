#include "combat/player_fight.h"

#include <optional>

#include "combat/fight_end.h"
#include "game/game.h"
#include "game/record_math.h"
#include "output/screen_helpers.h"
#include "players/news_file.h"
#include "players/player_file.h"

namespace {

// Which copy of the other player a settlement starts from. Played: this node played them
// (an absent player, or a live foe once its node had gone), so its copy holds what the
// fight did to them. Theirs: their own node played them and keeps what the fight did to
// its own record; what this node read of them at the challenge may be old by now, so
// their record as stored is the one settled.
enum class Foe { Played, Theirs };

struct Settlement {
  Foe foe;
  // A live fight, which both nodes settle: the one that comes second must find it done.
  // The one that settles it tells the town, so it is told once, also when the other
  // node goes before or after its own last blow.
  bool live;
  bool told_as_attacker;  // false: the side attacked tells it, the other player attacked
};

struct Result {
  bool won;
  bool settled_here;   // false: the other node had settled it, and this one took that over
  int32_t experience;  // what the winner took
  int32_t money;
};

// The fallen one's record as stored already shows the fall: the other node settled this
// fight first. No player in the game has a stored record below 1 hit point otherwise.
bool settled_elsewhere(const StoredFighters& stored, bool won) {
  const std::optional<PlayerRecord>& fallen = won ? stored.other : stored.current;
  return stored.current && fallen && fallen->hit_points < 1;
}

Result win_player_fight(Game& game) {
  PlayerRecord& me = game.current;
  PlayerRecord& them = game.other;
  int16_t gain = wrap16(them.experience / 10);
  const int32_t taken = them.on_hand;
  me.experience = add_saturated(me.experience, int32_t{gain});
  them.experience = wrap16(them.experience - gain);
  them.hit_points = 0;
  if (me.hit_points < 1) me.hit_points = 1;
  set_text(them.last_attacker, text_of(me.handle));
  me.on_hand = add_saturated(me.on_hand, int64_t{them.on_hand});
  them.on_hand = 0;
  if (me.is_vampire == 1) {
    me.thirst = devotion_down(me.thirst);
    them.faith = devotion_down(them.faith);
  } else {
    me.faith = devotion_up(me.faith);
    them.thirst = devotion_up(them.thirst);
  }
  return {true, true, gain, taken};
}

// The other player's side first: what they win is counted from what the current
// player had before the defeat. Beaten live, the loser's record names the winner, as
// the winner's own settlement of the fight writes it.
Result lose_player_fight(Game& game, bool live) {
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
  if (live) set_text(me.last_attacker, text_of(them.handle));
  return {false, true, before.experience - me.experience, before.on_hand};
}

// The settlement, made under the lock on the records as stored: once, whichever node of
// a live fight takes the lock first; the other takes over what it wrote.
Result settle_records(Game& game, const Settlement& how) {
  const bool won = game.other.hit_points < 1;
  const PlayerRecord mine = game.current;
  Result result{won, false, 0, 0};
  settle_both_players(game, [&](const StoredFighters& stored) {
    if (how.live && settled_elsewhere(stored, won)) {
      take_settled_fight(game.current, *stored.current, won);
      if (stored.other) game.other = *stored.other;
      result.experience = won ? game.current.experience - mine.experience
                              : mine.experience - game.current.experience;
      result.money = won ? game.current.on_hand - mine.on_hand : mine.on_hand;
      return FightWrite::CurrentOnly;
    }
    if (how.foe == Foe::Theirs && stored.other) {
      const int16_t counted = game.other.hit_points;
      game.other = *stored.other;
      game.other.hit_points = counted;
    }
    result = won ? win_player_fight(game) : lose_player_fight(game, how.live);
    return FightWrite::Both;
  });
  return result;
}

// The news of a fight, once it is settled and saved.
void tell_fight(Game& game, const Settlement& how, const Result& result) {
  const bool attacker_is_me = how.told_as_attacker;
  if (!result.settled_here) return;  // the node that settled it told it
  NewsEvent news = attacker_is_me ? news_of(NewsKind::Fight, game.current, game.other)
                                  : news_of(NewsKind::Fight, game.other, game.current);
  news.won = attacker_is_me == result.won;
  news.live = how.live;
  news.experience = result.experience;
  news.money = result.money;
  record_news(game, news);
}

void settle(Game& game, const Settlement& how) {
  const Result result = settle_records(game, how);
  if (result.won) {
    game.door.printf("`bright white`You survive and gain %d experience.\n\r", result.experience);
    game.door.printf("Going through their pockets, you find $%ld.`gray`\n\r\n\r",
                     static_cast<long>(result.money));
    tell_fight(game, how, result);
    pause_more(game);
    return;
  }
  tell_fight(game, how, result);
  leave_for_dead(game);
}

Foe foe_of_live_fight(const Game& game) {
  return game.fight_foe_gone ? Foe::Played : Foe::Theirs;
}

}  // namespace

void settle_player_fight(Game& game) {
  settle(game, {foe_of_live_fight(game), true, false});
}

void settle_attack(Game& game, FightWay way) {
  if (way == FightWay::Absent) {
    settle(game, {Foe::Played, false, true});
  } else {
    settle(game, {foe_of_live_fight(game), true, true});
  }
}
