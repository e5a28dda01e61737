/*
 * Checks the combat actions against fixed random draws. A test sets up both fighters, searches for
 * a seed whose first draws are the wanted ones, runs one action, then compares records and printed
 * text. Where the damage has a random part, a second generator started from the same seed replays
 * the draws to predict it, so it must make them in the same order and with the same bounds as the
 * action. Comparing the final seeds also catches a draw too many or too few.
 */
#include "combat/actions.h"

#include <gtest/gtest.h>

#include <string>

#include "support/combat_support.h"
#include "support/test_game.h"

namespace {

// Sets the generator to the first seed that gives these draws.
void arm(TestGame& t, std::initializer_list<WantedDraw> draws) {
  auto seed = seed_giving(draws);
  // A fatal assertion in a helper returns from the helper only; the calling test carries on with
  // its old seed and is marked as failed.
  ASSERT_TRUE(seed.has_value());
  t.game.random.set_seed(*seed);
}

// Replays a number of draws and gives the seed they leave. The bound of 1 stands in for the real
// one, which relies on a draw moving the seed the same way whatever its bound.
int16_t seed_after(int16_t seed, int draws) {
  ExpectedRolls rolls(seed);
  for (int i = 0; i < draws; ++i) rolls.below(1);
  return rolls.seed();
}

PlayerRecord armed_hunter(int16_t weapon, int16_t ammo, int16_t count) {
  PlayerRecord r = plain_fighter(false);
  r.weapon = weapon;
  r.ammo = ammo;
  r.ammo_count = count;
  return r;
}

TEST(CombatStrike, HunterStrikesFollowTheWeaponRules) {
  struct Case {
    const char* name;
    PlayerRecord striker;
    PlayerRecord defender;
    int16_t roll;
    int16_t hit_points_after;
    int16_t ammo_after;
    int16_t count_after;
    const char* shown;
  };
  // Weapon 5 with ammunition 3 gives 11 and the bonus adds 2, so these strikes do 13. Level 4
  // would multiply the base if it were not 0.
  PlayerRecord weak = armed_hunter(5, 3, 4);
  weak.level = 4;
  weak.dexterity = 5;
  weak.ammo_bonus = 2;
  PlayerRecord tough = plain_fighter(true, 18);
  // Matches the striker's level, which keeps the hit target at 6.
  tough.level = 4;
  PlayerRecord fragile = tough;
  // 3 - 13 leaves -10: the strike does not stop hit points at zero.
  fragile.hit_points = 3;
  PlayerRecord skilled = armed_hunter(4, 2, 9);
  skilled.dexterity = 14;
  skilled.faith = 7;
  skilled.level = 2;
  PlayerRecord target = plain_fighter(true, 10);
  target.level = 2;
  // 30000 - (-10000) does not fit 16 bits: it wraps below 0, so the base counts as 0.
  PlayerRecord nimble = armed_hunter(4, 1, 9);
  nimble.dexterity = 30000;
  PlayerRecord clumsy = plain_fighter(true, 10);
  clumsy.dexterity = -10000;
  // Two cases stand on either side of target 6 with a single round left: a roll of 6 spends it and
  // clears the ammunition, a roll of 5 leaves both at 1. The unarmed cases roll 10 to show that
  // even the best roll does nothing.
  const Case cases[] = {
      {"no weapon", armed_hunter(0, 1, 5), plain_fighter(true), 10, 45, 1, 5,
       "\n\r\aYou have nothing to attack with!\n\r"},
      {"weapon without ammunition", armed_hunter(4, 0, 5), plain_fighter(true), 10, 45, 0, 5,
       "You have nothing to attack with!"},
      {"last round hits", armed_hunter(4, 1, 1), plain_fighter(true), 6, 45 - 5, 0, 0,
       "You inflict 5 HP of damage!\n\r"},
      {"last round misses", armed_hunter(4, 1, 1), plain_fighter(true), 5, 45, 1, 1,
       "They dodged your attack.\n\r"},
      // Every attribute below the defender's: the base counts as 0, whatever the level.
      {"negative base", weak, tough, 10, 45 - (11 + 2), 3, 3, "You inflict"},
      {"below zero", weak, fragile, 10, 3 - 13, 3, 3, "You inflict"},
      // (14-10)+(7-10) = 1 per level, plus the wooden pellets' 7.
      {"base times level", skilled, target, 9, 45 - (1 * 2 + 7), 2, 8, "You inflict"},
      {"base wraps as 16 bits", nimble, clumsy, 10, 45 - 5, 1, 8, "You inflict 5 HP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame t;
    t.game.current = c.striker;
    t.game.other = c.defender;
    arm(t, {{10, c.roll}});
    // Taken after arming, so the comparison below counts only the draws made by the strike.
    int16_t seed = t.game.random.seed();
    player_attack(t.game);
    EXPECT_EQ(t.game.other.hit_points, c.hit_points_after);
    EXPECT_EQ(t.game.current.ammo, c.ammo_after);
    EXPECT_EQ(t.game.current.ammo_count, c.count_after);
    EXPECT_NE(t.text().find(c.shown), std::string::npos) << t.text();
    EXPECT_EQ(t.game.random.seed(), seed_after(seed, 1)) << "a hunter's strike draws once";
  }
}

TEST(CombatStrike, EmptiedWeaponHasNothingToAttackWithNext) {
  TestGame t;
  t.game.current = armed_hunter(3, 2, 1);
  t.game.other = plain_fighter(true);
  // Both rolls are 10, so the second strike would hit if the weapon still had ammunition. Damage
  // of 4 taken once shows that it did not.
  arm(t, {{10, 10}, {10, 10}});
  player_attack(t.game);
  ASSERT_EQ(t.game.current.ammo, 0);
  // Without this, the search below would also look through the first strike's text.
  t.clear_output();
  player_attack(t.game);
  EXPECT_NE(t.text().find("You have nothing to attack with!"), std::string::npos);
  EXPECT_EQ(t.game.other.hit_points, 45 - 4);
  EXPECT_EQ(t.game.current.ammo_count, 0);
}

// No seed is armed, since the result is the same for any roll.
TEST(CombatStrike, NothingToAttackWithFlashesForTheCaller) {
  TestGame t;
  t.game.current = armed_hunter(0, 0, 0);
  t.game.other = plain_fighter(true);
  player_attack(t.game);
  // Looks at the raw output, where the markup has become escape sequences: blinking, bold, red on
  // black, then back to grey.
  EXPECT_NE(t.output().find("\a\x1b[0;5;1;31;40mYou have nothing to attack with!\x1b[0;37;40m"),
            std::string::npos);
}

TEST(CombatStrike, OpponentStrikesWithItsOwnWords) {
  struct Case {
    PlayerRecord opponent;
    int16_t roll;
    const char* shown;
    int16_t hit_points_after;
  };
  // Weapon 2 with ammunition 1 gives 1 and the base adds nothing, so the hit costs exactly 1.
  const Case cases[] = {
      {armed_hunter(0, 0, 0), 10, "\n\rThey have nothing to attack with!\n\r", 45},
      {armed_hunter(2, 1, 3), 1, "You dodged their attack.\n\r", 45},
      {armed_hunter(2, 1, 3), 7, "They inflict 1 HP of damage!\n\r", 45 - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    TestGame t;
    t.game.current = plain_fighter(true);
    t.game.other = c.opponent;
    arm(t, {{10, c.roll}});
    opponent_attack(t.game);
    EXPECT_NE(t.text().find(c.shown), std::string::npos) << t.text();
    // The bell belongs to the player's own empty weapon and must not sound for the opponent's.
    EXPECT_EQ(t.output().find('\a'), std::string::npos);
    EXPECT_EQ(t.game.current.hit_points, c.hit_points_after);
  }
}

TEST(CombatStrike, VampireBiteFollowsItsFormula) {
  TestGame t;
  PlayerRecord& vampire = t.game.current;
  vampire = plain_fighter(true);
  vampire.level = 2;
  vampire.strength = 15;
  vampire.dexterity = 14;
  vampire.thirst = 3;
  vampire.charisma = 12;
  PlayerRecord& hunter = t.game.other;
  hunter = plain_fighter(false);
  hunter.level = 2;
  hunter.constitution = 11;
  arm(t, {{10, 8}});
  ExpectedRolls rolls(t.game.random.seed());
  // The hit roll comes first in the strike, so it must be passed over before the spread can be
  // predicted.
  rolls.below(10);
  // A tenth of 45 is 4, the bound the bite uses for its random part.
  int16_t spread = rolls.below(4);
  player_attack(t.game);
  // (15-10) + (14-10) + 2*3 - 11/2 + 12 = 22; the tenth of 45 is 4.
  int16_t damage = static_cast<int16_t>((22 + spread + 4) * 2);
  EXPECT_EQ(hunter.hit_points, 45 - damage);
  EXPECT_NE(t.text().find("You inflict " + std::to_string(damage) + " HP of damage!"),
            std::string::npos);
  // Equal seeds mean that the bite made two draws, the hit roll and the spread, and no more.
  EXPECT_EQ(t.game.random.seed(), rolls.seed());
}

TEST(CombatStrike, BiteOnAFighterUnderTenHitPointsDoesExactlyTheLevel) {
  // Only the level is left to vary the damage: at level 7 it is (0 + 1 + 0) * 7, which leaves 2 of
  // the 9 hit points.
  for (int16_t level : {1, 3, 7}) {
    SCOPED_TRACE(level);
    TestGame t;
    t.game.current = plain_fighter(false, 18);
    t.game.current.max_hit_points = 9;
    t.game.current.hit_points = 9;
    t.game.current.level = level;
    t.game.other = plain_fighter(true, 5);
    // Equal levels keep the hit target at 6 in each round of the loop, so the roll of 10 hits.
    t.game.other.level = level;
    arm(t, {{10, 10}});
    opponent_attack(t.game);
    // base below 0 counts 0; random_below(0) is 1 and the fixed tenth is 0.
    EXPECT_EQ(t.game.current.hit_points, 9 - level);
  }
}

TEST(CombatHitTest, SixOrMoreHitsAtEqualLevels) {
  // Runs the same ten rolls for a bite and for a shot, as both must use the same hit target.
  for (bool vampire : {true, false}) {
    for (int16_t roll = 1; roll <= 10; ++roll) {
      SCOPED_TRACE(std::to_string(roll) + (vampire ? " bite" : " shot"));
      TestGame t;
      t.game.current = vampire ? plain_fighter(true) : armed_hunter(2, 1, 5);
      t.game.other = plain_fighter(!vampire);
      arm(t, {{10, roll}});
      player_attack(t.game);
      // A hit is recognised by lost hit points, which works because both strikes do at least 1
      // damage when they hit.
      bool hit = t.game.other.hit_points < 45;
      EXPECT_EQ(hit, roll >= 6);
      EXPECT_EQ(t.text().find("They dodged your attack.") != std::string::npos, roll < 6);
    }
  }
}

TEST(CombatHitTest, LevelsBonusAndIngenuityMoveTheTarget) {
  struct Case {
    // The smallest draw that should hit, before the weapon bonus is added.
    int16_t striker_level, defender_level, ingenuity, weapon_bonus, lowest_hit;
  };
  // The last case has a penalty: a draw of 8 less 2 just reaches 6. In the second, 6 + 1 - 3 gives
  // 4.
  const Case cases[] = {
      {1, 4, 0, 0, 9},  // target 9
      {3, 1, 0, 0, 4},  // target 4
      {1, 1, 5, 0, 4},  // half of 5 is 2: target 4
      {1, 1, 0, 3, 3},  // roll + 3 against 6
      {1, 1, 0, -2, 8},
  };
  for (const Case& c : cases) {
    // Trying every draw from 1 to 10 checks both sides of the boundary, not just the lowest hit.
    for (int16_t roll = 1; roll <= 10; ++roll) {
      SCOPED_TRACE(std::to_string(c.lowest_hit) + " roll " + std::to_string(roll));
      TestGame t;
      t.game.current = plain_fighter(true);
      t.game.current.level = c.striker_level;
      t.game.current.ingenuity = c.ingenuity;
      t.game.current.weapon_bonus = c.weapon_bonus;
      t.game.other = plain_fighter(false);
      t.game.other.level = c.defender_level;
      arm(t, {{10, roll}});
      player_attack(t.game);
      EXPECT_EQ(t.game.other.hit_points < 45, roll >= c.lowest_hit);
    }
  }
}

PlayerRecord warder(int16_t ward, int16_t bonus, int16_t faith) {
  PlayerRecord r = plain_fighter(false);
  r.ward = ward;
  r.ward_bonus = bonus;
  r.faith = faith;
  return r;
}

TEST(CombatWard, RollTargetAndRetaliation) {
  struct Case {
    const char* name;
    PlayerRecord hunter;
    int16_t roll;
    bool strikes_back;
    bool damages;
    const char* shown;
  };
  PlayerRecord clever = warder(3, 0, 10);
  clever.ingenuity = 6;  // target 3
  clever.level = 2;
  // Except for the clever hunter the target is 6. "Hit and held" draws 5 and adds 1, which reaches
  // both the target and faith 5; "miss but held" draws 3, short of 6 but equal to its faith.
  const Case cases[] = {
      {"no ward", warder(0, 0, 10), 10, false, false,
       "\n\r\aYou have nothing to ward them off with!\n\r"},
      {"no faith", warder(1, 5, 0), 1, true, false,
       "\n\rThe vampire laughs, \"You have to have Faith for that to work on me, fool!\"\n\r"},
      {"hit and held", warder(2, 1, 5), 5, false, true,
       "Fear of your faith grips them and they cannot retaliate now.\n\r"},
      {"miss but held", warder(1, 0, 3), 3, false, false, "They were not affected.\n\r"},
      {"miss and answered", warder(1, 0, 5), 2, true, false,
       "They are strong enough to attack in retaliation.\n\r"},
      {"hit but answered", clever, 4, true, true,
       "They are strong enough to attack in retaliation.\n\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame t;
    t.game.current = c.hunter;
    t.game.other = plain_fighter(true);
    // The clever hunter is level 2; without equal levels his target would not be 3.
    t.game.other.level = c.hunter.level;
    arm(t, {{c.hunter.faith, c.roll}});
    ExpectedRolls rolls(t.game.random.seed());
    // The ward draws before it looks at the ward or at faith, so this draw is expected even when
    // the attempt is refused.
    rolls.below(c.hunter.faith);
    bool answer = player_ward(t.game);
    EXPECT_EQ(answer, c.strikes_back);
    EXPECT_NE(t.text().find(c.shown), std::string::npos) << t.text();
    if (c.damages) {
      // The second draw is made only when the ward hits. For "hit and held" the damage is (2 + 1)
      // * 1 plus 1 to 4, so 4 to 7.
      int16_t damage = static_cast<int16_t>((c.hunter.ward + c.hunter.ward_bonus) * c.hunter.level +
                                            rolls.below(4));
      EXPECT_EQ(t.game.other.hit_points, 45 - damage);
      EXPECT_NE(t.text().find("You inflict " + std::to_string(damage) + " HP"), std::string::npos);
    } else {
      EXPECT_EQ(t.game.other.hit_points, 45);
    }
    EXPECT_EQ(t.game.random.seed(), rolls.seed());
  }
}

TEST(CombatFlee, EscapeOrBlockedPath) {
  struct Case {
    const char* name;
    std::initializer_list<WantedDraw> draws;
    bool escaped;
    const char* shown;
    bool struck;
  };
  // The draws are listed in the order they are made: path blocked on 1 of 10, unhurt on 5 of 5,
  // then the opponent's hit roll. A blocked player can therefore still be missed.
  const Case cases[] = {
      {"escape", {{10, 2}}, true, "\n\rYou are able to escape.\n\r", false},
      {"blocked, unhurt",
       {{10, 1}, {5, 5}},
       false,
       "\n\rYour foe blocks your path of escape... But you suffer no damage.\n\r",
       false},
      {"blocked and bitten", {{10, 1}, {5, 4}, {10, 9}}, false, "They inflict", true},
      {"blocked, bite dodged",
       {{10, 1}, {5, 1}, {10, 2}},
       false,
       "You dodged their attack.",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame t;
    t.game.current = plain_fighter(false);
    t.game.other = plain_fighter(true);
    arm(t, c.draws);
    ExpectedRolls rolls(t.game.random.seed());
    // Passes over the listed draws, so that the next one is the bite's random part. The bite then
    // costs 5 + 1..4 + 4, that is 10 to 13.
    for (const WantedDraw& d : c.draws) rolls.below(d.n);
    // (0 + 0 + 0 - 5 + 10) + the tenth of 45 and its random part.
    int16_t bite = c.struck ? static_cast<int16_t>(5 + rolls.below(4) + 4) : 0;
    // Fleeing ends in a More prompt whether it succeeds or not, and this key answers it.
    t.types(" ");
    EXPECT_EQ(player_flee(t.game), c.escaped);
    EXPECT_NE(t.text().find(c.shown), std::string::npos) << t.text();
    EXPECT_EQ(t.game.current.hit_points, 45 - bite);
    EXPECT_NE(t.text().find("More..."), std::string::npos);
    EXPECT_EQ(t.game.random.seed(), rolls.seed());
  }
}

TEST(CombatSay, WordsGoIntoTheMessage) {
  TestGame t;
  CombatMessage message;
  // Starts at another kind, so that the 4 checked below must come from the call.
  message.kind = 1;
  // Three letters over the limit: they must be dropped, and the text must end right after the
  // 77th.
  t.types(std::string(80, 'x') + "\r");
  say_something(t.game, message);
  EXPECT_EQ(message.kind, 4);
  EXPECT_EQ(std::string(message.text), std::string(77, 'x'));
  EXPECT_NE(t.text().find("Begin typing... you have 77 letters maximum!\n\r> "), std::string::npos);
}

}  // namespace
