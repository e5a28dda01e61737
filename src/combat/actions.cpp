/*
 * Resolves single actions of a fight by changing the two records in the game, current and other,
 * and printing the result. Both attacks run through one strike routine with the roles and wording
 * swapped; warding has its own rolls but shares the same hit target. Arithmetic is wrapped to 16
 * bits at each stored result, and hit points may go below zero here, so ending the fight is left
 * to the caller. The order and number of random draws matter, because the tests replay them from a
 * seed.
 */
#include "combat/actions.h"

#include <cstring>
#include <string>

#include "game/combat_message.h"
#include "game/game.h"
#include "game/record_math.h"
#include "output/random.h"
#include "output/screen_helpers.h"

// Indexed by weapon, then ammunition: weapon 4 with ammunition 2 gives 7. Column 0 means no
// ammunition, so it is zero for every weapon.
const std::array<std::array<int16_t, 4>, 6> weapon_damage = {{
    {0, 0, 0, 0},
    {0, 0, 0, 0},
    {0, 1, 2, 2},
    {0, 3, 4, 5},
    {0, 5, 7, 9},
    {0, 7, 7, 11},
}};

namespace {

// Who strikes decides only the wording.
struct StrikeTexts {
  const char* who;  // the one who inflicts the damage
  const char* missed;
  const char* nothing;
};

constexpr StrikeTexts kPlayerStrike = {
    "You",
    "They dodged your attack.\n\r",
    "\n\r\a`flashing bright red`You have nothing to attack with!`gray`\n\r",
};

// No bell here, unlike the player's text: the caller is not alerted to the opponent's empty
// weapon.
constexpr StrikeTexts kOpponentStrike = {
    "They",
    "You dodged their attack.\n\r",
    "\n\r`bright red`They have nothing to attack with!`gray`\n\r",
};

// The lowest roll that hits. Equal levels give 6; a level 1 striker against level 4 needs 6 + 4 -
// 1 = 9, and ingenuity 5 takes off 2 because the half is truncated.
int16_t hit_target(const PlayerRecord& striker, const PlayerRecord& defender) {
  return wrap16(6 + defender.level - striker.level - striker.ingenuity / 2);
}

// A record read from disk may hold any kind number; one outside the table does no damage.
int16_t base_damage(int16_t weapon, int16_t ammo) {
  if (weapon < 0 || weapon >= static_cast<int16_t>(weapon_damage.size())) return 0;
  if (ammo < 0 || ammo >= static_cast<int16_t>(weapon_damage[0].size())) return 0;
  return weapon_damage[weapon][ammo];
}

// A negative base counts as 0, but the spread and the tenth are still added. With base 22, 45
// maximum hit points and level 2, the damage is (22 + 1..4 + 4) * 2, that is 54 to 60.
int16_t bite_damage(Game& game, const PlayerRecord& a, const PlayerRecord& d) {
  int16_t base = wrap16((a.strength - d.strength) + (a.dexterity - d.dexterity) + 2 * a.thirst -
                        d.constitution / 2 + a.charisma);
  if (base < 0) base = 0;
  int16_t tenth = wrap16(d.max_hit_points / 10);
  int16_t spread = random_below(game, tenth);
  return wrap16((base + spread + tenth) * a.level);
}

// The level multiplies the base only, not the table value or the bonus: base 1 at level 2 with
// weapon 4 and ammunition 2 does 1 * 2 + 7 = 9.
int16_t weapon_hit_damage(const PlayerRecord& a, const PlayerRecord& d) {
  int16_t base = wrap16((a.dexterity - d.dexterity) + (a.faith - d.constitution));
  if (base < 0) base = 0;
  return wrap16(base * a.level + base_damage(a.weapon, a.ammo) + a.ammo_bonus);
}

// The hit roll is drawn before anything is checked, so an unarmed hunter uses up a draw too. Only
// a bite that hits draws again.
void strike(Game& game, PlayerRecord& a, PlayerRecord& d, const StrikeTexts& texts) {
  int16_t roll = wrap16(random_below(game, 10) + a.weapon_bonus);
  bool hit = roll >= hit_target(a, d);
  int16_t damage = 0;
  if (a.is_vampire == 1) {
    if (!hit) {
      game.door.printf("%s", texts.missed);
      return;
    }
    damage = bite_damage(game, a, d);
    d.hit_points = wrap16(d.hit_points - damage);
  } else {
    // Tested before the miss, so an unarmed hunter is told so whatever the roll was.
    if (a.weapon == 0 || a.ammo == 0) {
      game.door.printf("%s", texts.nothing);
      return;
    }
    if (!hit) {
      game.door.printf("%s", texts.missed);
      return;
    }
    damage = weapon_hit_damage(a, d);
    d.hit_points = wrap16(d.hit_points - damage);
    a.ammo_count = wrap16(a.ammo_count - 1);
    // Clearing the ammunition kind with the last round is what makes the next strike find nothing
    // to attack with.
    if (a.ammo_count == 0) a.ammo = 0;
  }
  game.door.printf("`grey`%s inflict `white`%d`grey` HP of damage!\n\r", texts.who, damage);
}

}  // namespace

void player_attack(Game& game) {
  strike(game, game.current, game.other, kPlayerStrike);
}

void opponent_attack(Game& game) {
  strike(game, game.other, game.current, kOpponentStrike);
}

// One roll is compared twice: with the target for damage, and with faith for holding the opponent
// back. The two are independent, so a ward can miss and still prevent retaliation.
bool player_ward(Game& game) {
  PlayerRecord& a = game.current;
  PlayerRecord& d = game.other;
  int16_t roll = wrap16(random_below(game, a.faith) + a.ward_bonus);
  int16_t target = hit_target(a, d);
  if (a.ward == 0) {
    game.door.printf(
        "\n\r\a`flashing bright red`You have nothing to ward them off with!`gray`\n\r");
    return false;
  }
  if (a.faith == 0) {
    game.door.printf(
        "\n\r`gray`The vampire laughs, `bright white`\"You have to have Faith for that to work on "
        "me, fool!\"`gray`\n\r");
    return true;
  }
  if (roll >= target) {
    int16_t damage = wrap16((a.ward + a.ward_bonus) * a.level +
                            random_below(game, wrap16(d.max_hit_points / 10)));
    d.hit_points = wrap16(d.hit_points - damage);
    game.door.printf("`grey`You inflict `white`%d`grey` HP of damage!\n\r", damage);
  } else {
    game.door.printf("They were not affected.\n\r");
  }
  // The roll already includes the ward bonus: with faith 5 and bonus 1, a draw of 4 or 5 holds the
  // opponent.
  if (roll >= a.faith) {
    game.door.printf("Fear of your faith grips them and they cannot retaliate now.\n\r");
    return false;
  }
  game.door.printf("They are strong enough to attack in retaliation.\n\r");
  return true;
}

bool player_flee(Game& game) {
  bool escaped = true;
  if (random_below(game, 10) == 1) {
    escaped = false;
    game.door.printf("\n\rYour foe blocks your path of escape... ");
    // Draws run from 1 to the bound, so 5 comes up one time in five. Otherwise the opponent makes
    // an ordinary strike, which may still miss.
    if (random_below(game, 5) == 5) {
      game.door.printf("But you suffer no damage.\n\r");
    } else {
      opponent_attack(game);
    }
  } else {
    game.door.printf("\n\rYou are able to escape.\n\r");
  }
  pause_more(game);
  return escaped;
}

void say_something(Game& game, CombatMessage& message) {
  game.door.printf("`bright cyan`Begin typing... you have 77 letters maximum!\n\r> `bright white`");
  std::string words = game.door.input_str(77, 32, 127);
  // Clearing the whole text first leaves zeros behind words shorter than the previous ones.
  std::memset(message.text, 0, sizeof message.text);
  std::memcpy(message.text, words.data(), words.size() < 77 ? words.size() : 77);
  message.kind = 4;
}

void show_hit_points(Game& game) {
  game.door.printf("`cyan` Your Hit Points: %d / %d\n\r", game.current.hit_points,
                   game.current.max_hit_points);
  game.door.printf("Their Hit Points: %d / %d\n\r\n\r", game.other.hit_points,
                   game.other.max_hit_points);
}

char ask_fight_action(Game& game, const char* hunter_question, const char* hunter_keys,
                      const char* vampire_question, const char* vampire_keys) {
  const bool hunter = game.current.is_vampire == 0;
  game.door.printf("%s", hunter ? hunter_question : vampire_question);
  const char answer = game.door.get_answer(hunter ? hunter_keys : vampire_keys);
  game.door.printf("%c\n\r", answer);
  return answer;
}
