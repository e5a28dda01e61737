#include "combat/street_text.h"

#include "game/game.h"
#include "game/words.h"

// The openers vary only by what the walk already knows about the opponent (its ward,
// its level, its weapon): nothing here draws from the generator.
namespace {

// Three kinds of opponent by level: one new to the night, one who knows it, and one
// the night has known for a long time.
int tier_of(int16_t level) {
  return level <= 1 ? 0 : level <= 5 ? 1 : 2;
}

// A hunter walking ahead, blind to you until the last moment, by the ward it carries:
// the hunter once as a possessive, then three times as the subject.
void hunter_ahead(Game& game, const GenderWords& w, int16_t ward) {
  const char* p = w.possessive;
  const char* s = w.subject;
  switch (ward) {
    case 1:
      game.door.printf(
          "`grey`A cross glints at %s throat; %s walks on, then %s stiffens, and %s "
          "runs.\n\r",
          p, s, s, s);
      break;
    case 2:
      game.door.printf(
          "`grey`An ankh swings on %s chest; %s walks on, then %s stiffens, and %s "
          "runs.\n\r",
          p, s, s, s);
      break;
    case 3:
      game.door.printf(
          "`grey`A rune glows on %s palm; %s walks on, then %s stiffens, and %s "
          "runs.\n\r",
          p, s, s, s);
      break;
    case 4:
      game.door.printf(
          "`grey`Garlic reeks from %s coat; %s walks on, then %s stiffens, and %s "
          "runs.\n\r",
          p, s, s, s);
      break;
    case 5:
      game.door.printf(
          "`grey`A spray can in %s fist; %s walks on, then %s stiffens, and %s "
          "runs.\n\r",
          p, s, s, s);
      break;
    default:
      game.door.printf(
          "`grey`Rain runs off %s collar; %s walks on, then %s stiffens, and %s "
          "runs.\n\r",
          p, s, s, s);
      break;
  }
}

void follow_hunter(Game& game, const GenderWords& w, int16_t level) {
  switch (tier_of(level)) {
    case 0:
      game.door.printf(
          "You follow %s into a dark alley.  Green, you think: you can smell "
          "the fear.\n\r",
          w.object);
      break;
    case 1:
      game.door.printf(
          "You follow %s down the dark alley, keeping to the shadows and the "
          "rain.\n\r",
          w.object);
      break;
    default:
      game.door.printf(
          "You follow %s down the dark alley, where the gutters roar like "
          "rivers.\n\r",
          w.object);
      break;
  }
}

// The turn at the corner, by the hunter's weapon, ending on the possessive that the
// weapon's name follows on the next line.
void hunter_turns(Game& game, const GenderWords& w, int16_t weapon) {
  switch (weapon) {
    case 2:
      game.door.printf(
          "At the corner you stop short: %s has turned on you, and is raising "
          "%s\n\r",
          w.subject, w.possessive);
      break;
    case 3:
      game.door.printf("At the corner you hear a sharp breath, and %s is levelling %s\n\r",
                       w.subject, w.possessive);
      break;
    case 4:
      game.door.printf("At the corner you hear the clack of a pump: %s is swinging up %s\n\r",
                       w.subject, w.possessive);
      break;
    default:
      game.door.printf(
          "As you round the corner you are surprised to see that %s is pointing "
          "%s\n\r",
          w.subject, w.possessive);
      break;
  }
}

void vampire_waiting(Game& game, int tier) {
  switch (tier) {
    case 0:
      game.door.printf(
          "A thin, pale figure shivers in a doorway ahead, new to the night "
          "and starving.\n\r");
      break;
    case 1:
      game.door.printf(
          "A pale figure waits in a doorway ahead, watching the empty "
          "street.\n\r");
      break;
    default:
      game.door.printf(
          "Something old stands in a doorway ahead, and the rain does not "
          "touch it.\n\r");
      break;
  }
}

void vampire_follows(Game& game, const GenderWords& w, int tier) {
  const char* s = w.subject;
  switch (tier) {
    case 0:
      game.door.printf(
          "You notice that %s has seen you; you run down an alley and %s lurches after.\n\r", s, s);
      break;
    case 1:
      game.door.printf(
          "You notice that %s has seen you; you run down an alley and %s "
          "follows.\n\r",
          s, s);
      break;
    default:
      game.door.printf(
          "You notice that %s has seen you; you run down an alley, and %s "
          "waits there.\n\r",
          s, s);
      break;
  }
}

}  // namespace

void tell_stalking_hunter(Game& game, const GenderWords& words, const char* weapon,
                          int16_t weapon_bonus) {
  const PlayerRecord& hunter = game.other;
  hunter_ahead(game, words, hunter.ward);
  follow_hunter(game, words, hunter.level);
  hunter_turns(game, words, hunter.weapon);
  game.door.printf("%s +%d in your general direction.\n\r\n\r", weapon, weapon_bonus);
}

void tell_hunted_by_vampire(Game& game, const GenderWords& words) {
  const int tier = tier_of(game.other.level);
  game.door.printf("`grey`The cold rain sends a shudder down your spine.\n\r");
  vampire_waiting(game, tier);
  vampire_follows(game, words, tier);
  game.door.printf("Cornered at a dead end, you turn to face %s.\n\r\n\r", words.object);
}
