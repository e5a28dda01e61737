/*
 * Fills a player record with fixed starting values, where only the names and the path vary; the
 * path sets humanity, faith and thirst.
 */
#include "support/make_player.h"

PlayerRecord make_player(std::string_view bbs_name, std::string_view handle, bool vampire) {
  PlayerRecord r;
  set_text(r.bbs_name, bbs_name);
  set_text(r.handle, handle);
  r.sex = 'M';
  set_text(r.last_played, "12-22-125");
  set_text(r.birth_date, "02-07-72");
  set_text(r.last_attacker, "~");
  r.level = 1;
  r.is_vampire = vampire ? 1 : 0;
  r.plays_today = 1;
  r.hit_points = r.max_hit_points = 45;
  r.moves = r.max_moves = 25;
  r.strength = r.intelligence = r.wisdom = r.dexterity = r.constitution = r.charisma = 10;
  r.willpower = 10;
  r.humanity = vampire ? 9 : 10;
  r.faith = vampire ? 0 : 5;
  r.thirst = vampire ? 5 : 0;
  // Worked out from the attributes, so it must come after them: (20 + 10 + 10) / 7 is 5 in whole
  // numbers.
  r.ingenuity = (2 * r.intelligence + r.wisdom + 10) / 7;
  r.bank = 120;
  r.on_hand = 20;
  return r;
}
