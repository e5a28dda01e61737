/*
 * Builds a random opponent of the other path in game.other, tells the meeting, runs the rounds and
 * settles the result on the current player. walk_streets joins these steps: an escape returns at
 * once with nothing saved, a win saves and pauses, and a defeat saves, records the news and ends
 * the visit. The opponent is drawn from the game's one generator, so the order of the draws
 * decides who appears for a given seed.
 */
#include "combat/street.h"

#include "combat/actions.h"
#include "combat/fight_end.h"
#include "combat/street_text.h"
#include "game/game.h"
#include "game/record_math.h"
#include "game/words.h"
#include "output/random.h"
#include "output/screen_helpers.h"
#include "players/news_file.h"
#include "players/player_file.h"

namespace {

int16_t draw(Game& game, int n) {
  return random_below(game, static_cast<int16_t>(n));
}

// Adds to what the attributes already hold, so further calls stack levels on the first roll. A
// draw gives 1 to n: with 14 and 4 a fresh attribute lands between 5 and 18.
void draw_attributes(Game& game, PlayerRecord& npc, int n, int plus) {
  for (int16_t* attribute : {&npc.strength, &npc.intelligence, &npc.wisdom, &npc.dexterity,
                             &npc.constitution, &npc.charisma}) {
    *attribute = wrap16(*attribute + draw(game, n) + plus);
  }
}

// Needs npc.level set beforehand. Each level adds 42 to 50 hit points, so level 3 ends between 126
// and 150.
void draw_build(Game& game, PlayerRecord& npc) {
  draw_attributes(game, npc, 14, 4);
  npc.max_hit_points = wrap16(draw(game, 9) + 41);
  for (int level = 2; level <= npc.level; ++level) {
    draw_attributes(game, npc, 20, 0);
    npc.max_hit_points = wrap16(npc.max_hit_points + draw(game, 9) + 41);
  }
  npc.hit_points = npc.max_hit_points;
}

void draw_path(Game& game, PlayerRecord& npc, bool hunter_opponent) {
  npc.willpower = 10;
  if (!hunter_opponent) {
    npc.is_vampire = 1;
    npc.humanity = 6;
    npc.thirst = 7;
    return;
  }
  npc.is_vampire = 0;
  npc.weapon = wrap16(draw(game, 4) + 1);
  npc.weapon_bonus = wrap16(draw(game, 4) - 1);
  npc.ammo = draw(game, 3);
  npc.ammo_count = wrap16(draw(game, 10) + 2);
  npc.ammo_bonus = wrap16(draw(game, 2) - 1);
  npc.ward = wrap16(draw(game, 6) - 1);
  npc.humanity = 10;
  npc.faith = 6;
}

char ask_action(Game& game) {
  return ask_fight_action(game, "Do you: A)ttack, W)ard, or F)lee? `gray`[Attack] ", "AWF\n\r",
                          "Do you: A)ttack or F)lee? `gray`[Attack] ", "AF\n\r");
}

// A number outside the table gets entry 0 instead of reading past its end.
const char* weapon_name(int16_t weapon) {
  if (weapon < 0 || weapon >= static_cast<int16_t>(weapon_names.size())) return weapon_names[0];
  return weapon_names[weapon];
}

void tell_encounter(Game& game) {
  const GenderWords& words = person_gender_words(game.other.sex);
  if (game.current.is_vampire == 1) {
    tell_stalking_hunter(game, words, weapon_name(game.other.weapon), game.other.weapon_bonus);
  } else {
    tell_hunted_by_vampire(game, words);
  }
}

// Unlike a fight between players, the whole of the opponent's experience is added, not a tenth.
// The save comes before the pause, so the gains are stored before the game waits for a key.
void win_street_fight(Game& game) {
  PlayerRecord& me = game.current;
  me.experience = add_saturated(me.experience, int32_t{game.other.experience});
  me.on_hand = add_saturated(me.on_hand, int64_t{game.other.on_hand});
  if (me.hit_points < 1) me.hit_points = 1;
  game.door.printf("`bright white`You survive the battle and gain %d experience.\n\r",
                   game.other.experience);
  game.door.printf("Going through their pockets, you find $%ld.`gray`\n\r\n\r",
                   static_cast<long>(game.other.on_hand));
  if (me.is_vampire == 1) {
    me.thirst = devotion_down(me.thirst);
  } else {
    me.faith = devotion_up(me.faith);
  }
  save_current_player(game);
  pause_more(game);
}

[[noreturn]] void lose_street_fight(Game& game) {
  // take_defeat overwrites experience and cash, so the news needs this copy to work out the
  // losses: 95 falling to 86 is told as 9.
  const PlayerRecord before = game.current;
  take_defeat(game.current);
  save_current_player(game);
  NewsEvent news = news_of(NewsKind::LeftForDead, game.current);
  news.experience = before.experience - game.current.experience;
  news.money = before.on_hand;
  record_news(game, news);
  leave_for_dead(game);
}

}  // namespace

void make_street_opponent(Game& game) {
  const PlayerRecord& me = game.current;
  PlayerRecord npc;
  set_text(npc.bbs_name, "NPC");
  set_text(npc.handle, "NPC");
  set_text(npc.last_attacker, kNoAttacker);
  std::string today = today_stamp(game);
  set_text(npc.birth_date, today);
  set_text(npc.last_played, today);
  npc.language_level = 0;
  npc.plays_today = 1;
  npc.bank = 0;
  npc.sex = draw(game, 2) == 1 ? 'M' : 'F';
  npc.level = random_below(game, me.level);
  int16_t half = wrap16(me.hit_points / 2);
  // With 40 hit points and level 2, half is 20, the draw makes it 21 to 40, and the cash is 42 to
  // 80.
  npc.on_hand = int32_t{wrap16(random_below(game, half) + half)} * me.level;
  npc.experience = wrap16(draw(game, 100) + 99);
  draw_build(game, npc);
  npc.moves = npc.max_moves = 50;
  draw_path(game, npc, me.is_vampire == 1);
  // Must follow draw_build and draw_path, which fill in the three attributes it uses.
  npc.ingenuity = wrap16((2 * npc.intelligence + npc.wisdom + npc.humanity) / 7);
  game.other = npc;
}

FightOutcome street_fight(Game& game) {
  tell_encounter(game);
  return fight_rounds(game);
}

FightOutcome fight_rounds(Game& game) {
  while (game.current.hit_points >= 1 && game.other.hit_points >= 1) {
    show_hit_points(game);
    char answer = ask_action(game);
    if (answer == 'F') {
      if (player_flee(game)) return FightOutcome::Escaped;
    } else if (answer == 'W') {
      if (player_ward(game)) opponent_attack(game);
    } else {
      player_attack(game);
      // Runs even when the blow before it felled the opponent, so both can fall in one round.
      opponent_attack(game);
    }
    game.door.printf("\n\r\n\r");
  }
  return FightOutcome::Fell;
}

void walk_streets(Game& game) {
  make_street_opponent(game);
  clear_screen(game);
  game.door.printf("`grey`You casually walk down the dimly lit streets on this rainy night.\n\r");
  if (street_fight(game) == FightOutcome::Escaped) return;
  // The opponent is looked at first, which makes a round where both fall a victory.
  if (game.other.hit_points < 1) {
    win_street_fight(game);
  } else {
    lose_street_fight(game);
  }
}
