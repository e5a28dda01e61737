#include "combat/street_text.h"

#include <array>
#include <ctime>

#include "game/game.h"
#include "game/words.h"
#include "output/screen_helpers.h"

// The openers vary only by what the walk already knows about the opponent (its level,
// attributes, hit points, ward and weapon) and by the day: nothing here draws from the
// generator, so a fight's draws are the same whichever telling it gets. Every line ends
// where a phrase ends and fits the stories' 78 columns with the longest pronouns.
namespace {

// Three kinds of opponent by level: one new to the night, one who knows it, and one
// the night has known for a long time.
int tier_of(int16_t level) {
  return level <= 1 ? 0 : level <= 5 ? 1 : 2;
}

// What shows first of an opponent: the kind of its highest attribute (the first of
// equals, in the record's order).
enum Trait { kMight, kCunning, kSpeed, kAllure };

Trait trait_of(const PlayerRecord& r) {
  const std::array<int16_t, 6> values{r.strength,  r.intelligence, r.wisdom,
                                      r.dexterity, r.constitution, r.charisma};
  static constexpr Trait kKinds[6] = {kMight, kCunning, kCunning, kSpeed, kMight, kAllure};
  std::size_t best = 0;
  for (std::size_t i = 1; i < values.size(); ++i) {
    if (values[i] > values[best]) best = i;
  }
  return kKinds[best];
}

// One of n tellings for this opponent on this day: two opponents of a night, or the
// same one on two nights, seldom read alike.
std::size_t telling_of(Game& game, const PlayerRecord& r, std::size_t n) {
  const int day = local_today(game).tm_yday;
  const auto mix = static_cast<unsigned>(r.max_hit_points) + static_cast<unsigned>(r.dexterity) +
                   static_cast<unsigned>(day);
  return mix % n;
}

// A hunter walking ahead, blind to you until the last moment, by the ward it carries:
// the hunter once as a possessive, then three times as the subject.
void hunter_ahead(Game& game, const GenderWords& w, int16_t ward) {
  struct Sign {
    const char* what;   // before the possessive
    const char* where;  // after it
  };
  static constexpr Sign kSigns[6] = {
      {"Rain runs off", "collar"}, {"A cross glints at", "throat"}, {"An ankh swings on", "chest"},
      {"A rune glows on", "palm"}, {"Garlic reeks from", "coat"},   {"A spray can in", "fist"},
  };
  const Sign& sign = kSigns[ward >= 1 && ward <= 5 ? ward : 0];
  game.door.printf("`grey`%s %s %s; %s walks on, then %s stiffens, and %s runs.\n\r", sign.what,
                   w.possessive, sign.where, w.subject, w.subject, w.subject);
}

// Into the alley after the hunter, by how long the hunter has known the night.
void follow_hunter(Game& game, const GenderWords& w, const PlayerRecord& hunter) {
  static constexpr const char* kAfter[3][3] = {
      {" into a dark alley.  Green, you think: you can smell the fear.",
       " into a dark alley, close enough to hear a heart racing.",
       " into a dark alley.  Too new to this: every step splashes."},
      {" down the dark alley, keeping to the shadows and the rain.",
       " down the dark alley, one more shadow among the rest.",
       " down the dark alley.  This one has walked the night before."},
      {" down the dark alley, where the gutters roar like rivers.",
       " down the dark alley, and the steps ahead never falter.",
       " down the dark alley.  This one has buried your kind before."},
  };
  game.door.printf("You follow %s%s\n\r", w.object,
                   kAfter[tier_of(hunter.level)][telling_of(game, hunter, 3)]);
}

// The turn at the corner, by the hunter's weapon. It ends on a colon, so the weapon's
// line that follows stands as a phrase of its own.
void hunter_turns(Game& game, const GenderWords& w, int16_t weapon) {
  struct Turn {
    const char* before;  // the hunter, then
    const char* after;
  };
  static constexpr Turn kTurns[4] = {
      {"At the corner you stop short: ", " has turned on you, arm drawn back:"},
      {"At the corner you hear a sharp breath, and ", " turns, arm out straight:"},
      {"At the corner you hear the clack of a pump, and ", " turns to face you:"},
      {"As you round the corner you are surprised as ", " takes aim:"},
  };
  const Turn& turn = kTurns[weapon >= 2 && weapon <= 4 ? weapon - 2 : 3];
  game.door.printf("%s%s%s\n\r", turn.before, w.subject, turn.after);
}

// The vampire in the doorway, named by nobody yet: by its age and what shows most.
void vampire_waiting(Game& game, const PlayerRecord& vampire) {
  static constexpr const char* kWaiting[3][4] = {
      {"A big, pale figure hunches in a doorway ahead, new to the night and starving.",
       "A thin, pale figure shivers in a doorway ahead, new to the night and starving.",
       "Something pale darts from doorway to doorway, new to the night and starving.",
       "A lovely, pale face looks out of a doorway, new to the night and starving."},
      {"A broad, pale figure waits in a doorway ahead, watching the empty street.",
       "A pale figure waits in a doorway ahead, watching the empty street.",
       "A pale figure crosses the street ahead in a blink, and waits in a doorway.",
       "A pale and beautiful face waits in a doorway ahead, watching the street."},
      {"Something old and huge fills a doorway ahead, and the rain steams off it.",
       "Something old stands in a doorway ahead, and the rain does not touch it.",
       "Something old moves from doorway to doorway ahead, faster than your eye.",
       "Something old and lovely stands in a doorway ahead, and you long to go nearer."},
  };
  game.door.printf("%s\n\r", kWaiting[tier_of(vampire.level)][trait_of(vampire)]);
}

// The chase down the alley: the vampire twice as the subject.
void vampire_follows(Game& game, const GenderWords& w, const PlayerRecord& vampire) {
  struct Chase {
    const char* joint;  // between the alley and the vampire
    const char* after;
  };
  static constexpr Chase kChases[3][3] = {
      {{" and ", " lurches after."}, {" and ", " gives chase."}, {", ", " scrabbling after."}},
      {{" and ", " follows."}, {" and ", " ambles after."}, {", and ", " keeps pace."}},
      {{", and ", " waits there."}, {", but ", " is ahead."}, {" and ", " strolls after."}},
  };
  const Chase& chase = kChases[tier_of(vampire.level)][telling_of(game, vampire, 3)];
  game.door.printf("You notice that %s has seen you; you run down an alley%s%s%s\n\r", w.subject,
                   chase.joint, w.subject, chase.after);
}

}  // namespace

void tell_stalking_hunter(Game& game, const GenderWords& words, const char* weapon,
                          int16_t weapon_bonus) {
  const PlayerRecord& hunter = game.other;
  hunter_ahead(game, words, hunter.ward);
  follow_hunter(game, words, hunter);
  hunter_turns(game, words, hunter.weapon);
  game.door.printf("%s +%d in your general direction.\n\r\n\r", weapon, weapon_bonus);
}

void tell_hunted_by_vampire(Game& game, const GenderWords& words) {
  game.door.printf("`grey`The cold rain sends a shudder down your spine.\n\r");
  vampire_waiting(game, game.other);
  vampire_follows(game, words, game.other);
  game.door.printf("Cornered at a dead end, you turn to face %s.\n\r\n\r", words.object);
}
