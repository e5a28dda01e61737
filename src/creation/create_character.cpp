/*
 * Builds a new player's record in game.current, from a blank record to one ready for play.
 * Identity and language level come first, then the two money draws, the attribute rolls, the
 * values derived from them, and the answer to the prologue. Each step reads or adjusts what
 * earlier ones left in that one record, so their order matters: the last roll's message needs the
 * language level, and the prologue's choice changes money and humanity already set.
 */
#include "creation/create_character.h"

#include <cstdio>

#include "creation/birth_date.h"
#include "creation/prologue.h"
#include "game/game.h"
#include "game/record_math.h"
#include "kit/markup.h"
#include "output/random.h"
#include "output/screen_helpers.h"

namespace {

// Counts the final roll, which must be taken. At 0 the loop in roll_attributes would never draw.
constexpr int kRolls = 5;

void print_title(Game& game) {
  game.door.printf(
      "\n\r                           `bright black`NOCTRA: ` red`v%s  `white`Setup\n\r\n\r",
      kVersion);
}

// Money is drawn in 16 bits like every other value, then widened with its sign.
int32_t money(int16_t amount) {
  return static_cast<int32_t>(amount);
}

void enter_gender(Game& game) {
  game.door.printf("\n\r\n\r`bright white`What gender is your character? (M/F): `grey`");
  game.current.sex = game.door.get_answer("MF");
  game.door.printf("%c\n\r", game.current.sex);
}

// An override other than -1 fixes the level and stores a set date, so no question is asked.
// Otherwise the session's date is used, and the caller is asked for one if it is empty.
void settle_language_level(Game& game) {
  PlayerRecord& me = game.current;
  if (game.language_override != -1) {
    me.language_level = game.language_override;
    char fixed[16];
    std::snprintf(fixed, sizeof fixed, "%02d-%02d-%02d", 2, 7, 72);
    set_text(me.birth_date, fixed);
    return;
  }
  set_text(me.birth_date, game.door.session.caller_birth_date);
  if (text_of(me.birth_date).empty()) set_text(me.birth_date, ask_birth_date(game));
  // The age is worked out from the record's copy, so a date from the session and a typed one take
  // the same path. Under 18 the level is 0 and no menu appears.
  me.language_level =
      choose_language_level(game, age_from_birth_date(game, text_of(me.birth_date)));
}

void show_roll(Game& game) {
  const PlayerRecord& me = game.current;
  game.door.printf("        Str: %3d   ", me.strength);
  game.door.printf("Int: %3d   ", me.intelligence);
  game.door.printf("Wis: %3d\n\r", me.wisdom);
  game.door.printf("        Dex: %3d   ", me.dexterity);
  game.door.printf("Con: %3d   ", me.constitution);
  game.door.printf("Cha: %3d\n\r\n\r", me.charisma);
  game.door.printf("Hit Points: %d\n\r\n\r", me.max_hit_points);
}

// Each call overwrites the previous roll and makes seven draws, the attributes in list order and
// then hit points; reordering them would change what a given run of draws produces.
void draw_roll(Game& game) {
  PlayerRecord& me = game.current;
  // A draw of 0 gives 4 and a draw of 13 gives 17.
  for (int16_t* attribute : {&me.strength, &me.intelligence, &me.wisdom, &me.dexterity,
                             &me.constitution, &me.charisma}) {
    *attribute = wrap16(random_below(game, 14) + 4);
  }
  me.max_hit_points = wrap16(random_below(game, 9) + 41);
}

void last_roll_message(Game& game) {
  switch (game.current.language_level) {
    case 1:
      game.door.printf(
          "`bright grey`Damn, you got guts.\n\rI hope you like this one, cause you're out of "
          "rolls.\n\r");
      break;
    case 2:
      game.door.printf(
          "`bright grey`Don't whine if this roll is fucked, 'cuz you're out of rolls...\n\rLive "
          "with it.\n\r");
      break;
    default:
      game.door.printf("`bright grey`I hope you like this one, cause you're out of rolls.\n\r");
      break;
  }
}

// Needs the accepted roll, since hit points and ingenuity are derived from it.
void starting_values(Game& game) {
  PlayerRecord& me = game.current;
  me.level = 1;
  me.weapon = me.weapon_bonus = me.ammo = me.ammo_count = me.ammo_bonus = 0;
  me.ward = me.ward_bonus = 0;
  me.hit_points = me.max_hit_points;
  me.max_moves = me.moves = game.moves_per_day;
  me.willpower = 10;
  me.humanity = 10;
  // Integer division drops the remainder: intelligence 12, wisdom 9 and humanity 10 give 43 / 7 =
  // 6. A later change to humanity in apply_choice does not alter this result.
  me.ingenuity = wrap16((2 * me.intelligence + me.wisdom + me.humanity) / 7);
}

// Runs after starting_values, or the 9 for humanity under 'g' would be overwritten with 10. The
// 's' and 'g' cases add a second draw to money already set: a bank of 120 and a draw of 20 make
// 120 + 119 = 239. Any other choice draws nothing.
void apply_choice(Game& game, char choice) {
  PlayerRecord& me = game.current;
  switch (choice) {
    case 's':
      me.is_vampire = 0;
      me.experience = 100;
      me.faith = 6;
      me.thirst = 0;
      me.on_hand += money(wrap16(random_below(game, 33) + 9));
      break;
    case 'g':
      me.is_vampire = 1;
      me.experience = 100;
      me.faith = 0;
      me.thirst = 5;
      me.bank += money(wrap16(random_below(game, 51) + 99));
      me.humanity = 9;
      break;
    default:
      me.is_vampire = 0;
      me.experience = 0;
      me.faith = 5;
      me.thirst = 0;
      break;
  }
}

}  // namespace

void create_character(Game& game, std::string_view caller_name) {
  // A fresh record, so no byte of an earlier caller's record reaches the file.
  game.current = PlayerRecord{};
  PlayerRecord& me = game.current;
  clear_screen(game);
  print_title(game);
  set_text(me.bbs_name, caller_name);
  game.door.printf("`bright white`User Name/Handle: `grey`%s\n\r",
                   kit::as_typed(text_of(me.bbs_name)).c_str());
  enter_handle(game);
  enter_gender(game);
  settle_language_level(game);
  set_text(me.last_played, today_stamp(game));
  me.plays_today = 1;
  set_text(me.last_attacker, kNoAttacker);
  me.bank = money(wrap16(random_below(game, 51) + 99));
  me.on_hand = money(wrap16(random_below(game, 33) + 9));
  roll_attributes(game);
  starting_values(game);
  apply_choice(game, play_prologue(game));
}

void enter_handle(Game& game) {
  PlayerRecord& me = game.current;
  while (true) {
    game.door.printf("\n\r\n\r`bright green`Please enter a handle to use in the game: `white`");
    // The range from space to 'z' takes in the backtick that opens colour codes, so the handle is
    // echoed through as_typed.
    set_text(me.handle, game.door.input_str(25, ' ', 'z'));
    if (text_of(me.handle).empty()) {
      game.door.printf("\n\r\n\r`bright flashing red`You need to enter something for a handle!");
      continue;
    }
    game.door.printf("\n\r\n\r`grey`Is `bright grey`%s`grey` correct? (Y/N) ",
                     kit::as_typed(text_of(me.handle)).c_str());
    if (game.door.get_answer("yn") == 'y') return;
  }
}

void roll_attributes(Game& game) {
  for (int roll = 1; roll <= kRolls; ++roll) {
    clear_screen(game);
    print_title(game);
    game.door.printf("`grey`You have `bright grey`%d `grey` rolls left...`bright yellow`\n\r\n\r",
                     kRolls - roll);
    draw_roll(game);
    show_roll(game);
    // The fifth roll stands without a question. Accepting an earlier one returns at once, skipping
    // the closing message and the pause.
    if (roll < kRolls) {
      game.door.printf("`grey`Is this roll to your liking? (Y/N) ");
      if (game.door.get_answer("yn") == 'y') return;
    }
  }
  last_roll_message(game);
  pause_more(game);
}
