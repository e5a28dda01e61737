/*
 * Works only on the record in memory; saving is left to the caller.
 */
#include "combat/fight_end.h"

#include "game/game.h"
#include "game/record_math.h"
#include "output/exit_to_bbs.h"

void take_defeat(PlayerRecord& me) {
  if (me.is_vampire == 1) {
    me.thirst = devotion_up(me.thirst);
  } else {
    me.faith = devotion_down(me.faith);
  }
  // Integer division rounds the loss down: 57 loses 5 and keeps 52, while 9 loses nothing.
  me.experience = wrap16(me.experience - me.experience / 10);
  me.on_hand = 0;
  me.hit_points = 0;
}

void leave_for_dead(Game& game) {
  game.door.printf("`red`You have been left for dead.\n\r");
  game.door.printf("`bright red`The victor took the money from your pockets,\n\r");
  game.door.printf("and you lost ten percent of your experience.`gray`\n\r\n\r");
  exit_to_bbs(game);
}
