#include "combat/street_text.h"

#include "game/game.h"
#include "game/words.h"

void tell_stalking_hunter(Game& game, const GenderWords& words, const char* weapon,
                          int16_t weapon_bonus) {
  game.door.printf(
      "`grey`At first %s does not notice you, but then %s does: %s quickens %s pace and\n\r",
      words.subject, words.subject, words.subject, words.possessive);
  game.door.printf("turns down a dark alley. You follow %s, keeping to the shadows.\n\r",
                   words.object);
  game.door.printf("As you round the corner you are surprised to see that %s is pointing a\n\r",
                   words.subject);
  game.door.printf("%s +%d in your general direction.\n\r\n\r", weapon, weapon_bonus);
}

void tell_hunted_by_vampire(Game& game, const GenderWords& words) {
  game.door.printf("`grey`The cold rain sends a shudder down your spine.\n\r");
  game.door.printf("A pale figure waits in a doorway ahead, watching the empty street.\n\r");
  game.door.printf("You notice that %s has seen you; you run down an alley and %s follows.\n\r",
                   words.subject, words.subject);
  game.door.printf("Cornered at a dead end, you turn to face %s.\n\r\n\r", words.object);
}
