/*
 * Lets the current player spend a fixed budget of hours on traits, one point for each hour, and
 * then raises the level. The session keeps its choices in a local array, in the order of the trait
 * table, and loops through balance, question and number until the hours come out at exactly zero.
 * Only then does it change the record, save it and pause, so a session broken off in the loop
 * leaves the player as before.
 */
#include "progression/training.h"

#include <array>
#include <string>

#include "game/game.h"
#include "game/record_math.h"
#include "output/screen_helpers.h"
#include "players/player_file.h"

namespace {

constexpr int16_t kSessionHours = 120;

struct Trait {
  char key;
  const char* label;
  int16_t max;
  int16_t PlayerRecord::*field;  // shown as Current, and receives the points
};

// Entry i must have the key 'A' + i, since the session turns the letter into an index by
// subtraction. The maxima add up to 175, so 120 hours cannot fill every trait.
constexpr std::array<Trait, 8> kTraits = {{
    {'A', "Hit Points", 50, &PlayerRecord::max_hit_points},
    {'B', "Moves", 5, &PlayerRecord::max_moves},
    {'C', "Strength", 20, &PlayerRecord::strength},
    {'D', "Intelligence", 20, &PlayerRecord::intelligence},
    {'E', "Wisdom", 20, &PlayerRecord::wisdom},
    {'F', "Dexterity", 20, &PlayerRecord::dexterity},
    {'G', "Constitution", 20, &PlayerRecord::constitution},
    {'H', "Charisma", 20, &PlayerRecord::charisma},
}};

using Allocations = std::array<int16_t, kTraits.size()>;

int16_t hours_left(const Allocations& hours) {
  int16_t left = kSessionHours;
  for (int16_t h : hours) left = wrap16(left - h);
  return left;
}

void show_balance(Game& game, const Allocations& hours) {
  auto& door = game.door;
  clear_screen(game);
  door.printf("`bright white`\n\rYou have %d hours left to spend\n\r", hours_left(hours));
  door.printf("You will finish training WHEN you reach zero hours.  (If you go under\n\r");
  door.printf("zero, then you must readjust your hours to balance out at zero.)\n\r\n\r");
  door.printf("Hours trained are directly equal to points to add.\n\r");
  door.printf(
      "\"Max\" is the maximum number of hours you can spend/points to add on that trait.\n\r\n\r");
  door.printf("   Trait       Current   Max   Train\n\r");
  door.printf("   =================================\n\r`bright white`");
  for (std::size_t i = 0; i < kTraits.size(); ++i) {
    const Trait& t = kTraits[i];
    door.printf("%c)`gray` %-16s%3d    %2d    `bright white`[%2d]\n\r", t.key, t.label,
                game.current.*t.field, t.max, hours[i]);
  }
}

// Wrapping like the record's 16-bit fields, which nothing caps.
void add_to(int16_t& field, int16_t points) {
  field = wrap16(field + points);
}

void apply_session(PlayerRecord& p, const Allocations& hours) {
  for (std::size_t i = 0; i < kTraits.size(); ++i) add_to(p.*kTraits[i].field, hours[i]);
  // Comes after the points are added, so the heal reaches the raised maximum; ingenuity below
  // likewise uses the new traits.
  p.hit_points = p.max_hit_points;
  const int16_t sum = wrap16(2 * p.intelligence + p.wisdom + p.humanity);
  // Whole division drops the rest: intelligence 30, wisdom 30 and humanity 10 give 100 / 7 = 14.
  p.ingenuity = wrap16(sum / 7);
  add_to(p.level, 1);
}

}  // namespace

void run_training_session(Game& game) {
  Allocations hours{};
  while (hours_left(hours) != 0) {
    show_balance(game, hours);
    game.door.printf("\n\r`gray`Which do you want to train? [A-H] `bright white`");
    const char key = game.door.get_answer("ABCDEFGH");
    const auto index = static_cast<std::size_t>(key - 'A');
    // Assigned, not added, so choosing a trait again replaces its hours and 0 takes them back.
    hours[index] = ask_training_hours(game, kTraits[index].max);
  }
  apply_session(game.current, hours);
  save_current_player(game);
  pause_more(game);
}

int16_t ask_training_hours(Game& game, int16_t max) {
  auto& door = game.door;
  while (true) {
    door.printf("\n\r\n\r`bright green`Train for how many hours: `white`[max: %d] ", max);
    const std::string typed = door.input_str(2, '0', '9');
    // An empty entry counts as 0 and must be caught here, because std::stoi throws on an empty
    // string.
    const auto hours = static_cast<int16_t>(typed.empty() ? 0 : std::stoi(typed));
    if (hours > max) {
      door.printf("\n\r\n\r`bright white`You cannot train for that many hours!");
      continue;
    }
    door.printf("\n\r\n\r`grey`Is `bright grey`%d`grey` correct? (Y/N) ", hours);
    if (door.get_answer("yn") == 'y') return hours;
  }
}
