/*
 * Plays whole visits to the sporting goods shop from a string of keys and checks the screen text,
 * the record held in the game and the record saved. Each test sets up a caller with chosen money,
 * weapon and traits, and the keys then pass through menus, quantities and pauses in the order the
 * shop asks for them. A space answers a pause and Q leaves at a counter, so a change to the shop's
 * pauses or questions shifts the meaning of the keys after it. Expected texts are written without
 * the colour markup that the shop prints.
 */
#include "town/sporting_goods.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/combat_support.h"
#include "support/shop_support.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The first line of the weapon displays stands for the whole menu: finding it, or counting it,
// tells whether and how often an unarmed pass took place.
constexpr const char* kWeaponList =
    "   1) Single-barrel Split  $50     5) Pistol Crossbow   $50\n\r";
constexpr const char* kShells = "   You ask to see his selection of shotgun shells.\n\r\n\r";
constexpr const char* kDisappointed = "The man looks disappointed as you decide against it all.";
constexpr const char* kCannotAfford = "Sorry, but you can't afford that.";

TEST(SportingGoods, SellsEachWeaponAtItsPrice) {
  struct Case {
    char key;
    int32_t on_hand;
    int16_t weapon;  // 0: refused
    int16_t bonus;
    int32_t left;
  };
  // The refused cases sit just below the price, $174 for $175 and $49 for $50, with a debt of $5
  // besides. Most of the others pay the exact price, which must be enough; $80 for a $75 gun
  // leaves 5.
  const Case cases[] = {
      {'1', 50, 4, 0, 0},    {'2', 80, 4, 1, 5},  {'3', 100, 4, 2, 0}, {'4', 150, 4, 3, 0},
      {'5', 50, 5, 0, 0},    {'6', 75, 5, 1, 0},  {'7', 125, 5, 2, 0}, {'8', 175, 5, 3, 0},
      {'8', 174, 0, 0, 174}, {'1', 49, 0, 0, 49}, {'4', -5, 0, 0, -5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.key) + " with $" + std::to_string(c.on_hand));
    // The space answers the pause that follows both a purchase and a refusal. The Q is then
    // pressed at the next pass: the ammunition after a purchase, the displays after a refusal.
    ShopVisit v(shopper(c.on_hand), visit_sporting_goods, std::string(1, c.key) + " Q");
    EXPECT_TRUE(v.left_after_last_key());
    EXPECT_THAT(v.text(), HasSubstr("You have $" + std::to_string(c.on_hand) +
                                    ".  What do you want to buy? "));
    EXPECT_EQ(v.now().weapon, c.weapon);
    EXPECT_EQ(v.now().weapon_bonus, c.bonus);
    EXPECT_EQ(v.now().on_hand, c.left);
    EXPECT_TRUE(v.saved_as_held());
    if (c.weapon == 0) {
      EXPECT_THAT(v.text(), HasSubstr(std::string(kCannotAfford) + "\n\r" + kMore));
      EXPECT_TRUE(v.unchanged());
      // Once on entering and once more after the refusal, because a caller who cannot pay stays in
      // the shop.
      EXPECT_EQ(v.times(kWeaponList), 2);
    } else {
      // The message names the kind alone, so all four grades of a weapon give the same word.
      const char* name = c.weapon == 4 ? "Shotgun" : "Crossbow";
      EXPECT_THAT(v.text(),
                  HasSubstr(std::string("\n\r\n\r   You pick the ") + name +
                            " you want, pay for it, and then consider ammo.\n\r\n\r" + kMore));
      // The next pass is the new weapon's ammunition.
      EXPECT_THAT(v.text(),
                  HasSubstr(c.weapon == 4 ? kShells : "   1) Wooden shaft arrows     $1 each\n\r"));
    }
  }
}

TEST(SportingGoods, QuantityIsBoundByMoneyWhateverIsTyped) {
  struct Case {
    PlayerRecord caller;
    std::string keys;
    std::string max_shown;
    int16_t count;  // 0: refused
  };
  const PlayerRecord shotgun = armed_shopper(4, 0, 14);
  const PlayerRecord crossbow = armed_shopper(5, 0, 14);
  // The first key picks the kind and the digits after it are the quantity: "33" asks for 3 of kind
  // 3. At $5 each, $14 buys 2, so 3 is refused and 2 accepted. "114" asks for 14 at $1 and takes
  // all the money, while "115" is one too many. A total cut to 32 bits would let the 2^32 + 2 case
  // pass as 2.
  const Case cases[] = {
      {shotgun, "33\r Q", "[ 2 max] ", 0},
      {shotgun, "32\r Q", "[ 2 max] ", 2},
      {shotgun, "3\r Q", "[ 2 max] ", 0},  // empty
      {shotgun, "30\r Q", "[ 2 max] ", 0},
      {shotgun, "34294967298\r Q", "[ 2 max] ", 0},   // 2 more than 2^32
      {shotgun, "399999999999\r Q", "[ 2 max] ", 0},  // an eleventh digit is not taken
      {shotgun, "114\r Q", "[ 14 max] ", 14},
      {crossbow, "115\r Q", "[ 14 max] ", 0},
      {crossbow, "1\r Q", "[ 14 max] ", 0},
      {crossbow, "114\r Q", "[ 14 max] ", 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ShopVisit v(c.caller, visit_sporting_goods, c.keys);
    EXPECT_TRUE(v.left_after_last_key());
    const char* rounds = c.caller.weapon == 4 ? "shells" : "arrows";
    EXPECT_THAT(v.text(), HasSubstr(std::string("\n\r\n\r   And how many ") + rounds +
                                    " do you want? " + c.max_shown));
    EXPECT_EQ(v.now().ammo_count, c.count);
    EXPECT_TRUE(v.saved_as_held());
    if (c.count == 0) {
      EXPECT_THAT(v.text(), HasSubstr(std::string("\n\r") + kDisappointed + "\n\r\n\r" + kMore));
      // A refused quantity must leave the whole record alone, the kind of ammunition included.
      EXPECT_TRUE(v.unchanged());
    } else {
      EXPECT_THAT(v.text(), Not(HasSubstr(kDisappointed)));
      // Only kind 3 costs $5 in these cases, the others $1: two rounds leave 14 - 10 = 4, fourteen
      // leave 0.
      EXPECT_EQ(v.now().on_hand, 14 - c.count * (c.keys[0] == '3' ? 5 : 1));
      // For the kinds sold here the ammunition number equals the digit of its key.
      EXPECT_EQ(v.now().ammo, c.keys[0] - '0');
    }
    // After the question, the ammunition again.
    EXPECT_EQ(v.times(c.caller.weapon == 4 ? "   S) Sell your shotgun instead\n\r"
                                           : "   S) Sell your crossbow instead\n\r"),
              2);
  }
}

TEST(SportingGoods, AnotherShellKindReplacesTheKindAndAddsToTheCount) {
  // Ten rounds of kind 1 at $1, then five of kind 3 at $5. The count adds up to 15, but all of it
  // is now of kind 3, with that kind's bonus of 2.
  ShopVisit v(armed_shopper(4, 0, 100), visit_sporting_goods, "110\r 35\r Q");
  EXPECT_TRUE(v.left_after_last_key());
  EXPECT_EQ(v.now().ammo, 3);
  EXPECT_EQ(v.now().ammo_bonus, 2);
  EXPECT_EQ(v.now().ammo_count, 15);
  EXPECT_EQ(v.now().on_hand, 100 - 10 - 25);
  EXPECT_TRUE(v.saved_as_held());
}

TEST(SportingGoods, TheCountStopsAtWhatItCanHold) {
  struct Case {
    int16_t count;
    std::string keys;
    std::string max_shown;
    int16_t after;
  };
  // The limit is 32767, the most a signed 16-bit count holds. From 32760 there is room for 7, so 8
  // is refused and 7 fills it exactly; at the limit even 1 round is refused.
  const Case cases[] = {
      {32760, "18\r Q", "[ 7 max] ", 32760},
      {32760, "17\r Q", "[ 7 max] ", 32767},
      {32767, "11\r Q", "[ 0 max] ", 32767},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // With $100 and shells at $1, money would allow 100 rounds, so the maximum shown comes from
    // the room left.
    PlayerRecord p = armed_shopper(4, 0, 100);
    p.ammo = 1;
    p.ammo_count = c.count;
    ShopVisit v(p, visit_sporting_goods, c.keys);
    EXPECT_TRUE(v.left_after_last_key());
    EXPECT_THAT(v.text(), HasSubstr("And how many shells do you want? " + c.max_shown));
    EXPECT_EQ(v.saved().ammo_count, c.after);
    // At $1 a round the money falls by as much as the count rises: 7 rounds leave $93, a refusal
    // leaves $100.
    EXPECT_EQ(v.saved().on_hand, 100 - (c.after - c.count));
  }
}

TEST(SportingGoods, BuysBackTheWeaponWithItsAmmunition) {
  struct Case {
    int16_t weapon;
    int16_t bonus;
    int16_t charisma;
    int16_t draw;  // what random_below(charisma / 3) gives
    int32_t offer;
  };
  // The offer is the base for kind and grade plus the draw. Charisma 9 allows draws of 1 to 3, so
  // a shotgun of grade 1 brings 38 + 1, 2 or 3. Charisma 5 leaves only a draw of 1, and a crossbow
  // of grade 3 with a draw of 6 gives 88 + 6 = 94.
  const Case cases[] = {
      {4, 1, 5, 1, 39}, {4, 1, 9, 1, 39}, {4, 1, 9, 2, 40}, {4, 1, 9, 3, 41},
      {4, 0, 5, 1, 26}, {4, 3, 5, 1, 76}, {5, 2, 5, 1, 64}, {5, 3, 18, 6, 94},
  };
  for (const Case& c : cases) {
    for (char answer : {'Y', 'N'}) {
      SCOPED_TRACE(std::to_string(c.weapon) + "+" + std::to_string(c.bonus) + " cha " +
                   std::to_string(c.charisma) + " " + answer);
      // Looks for a seed whose first draw under this limit is the wanted one, which makes the
      // random part of the offer predictable.
      const auto seed = seed_giving({{static_cast<int16_t>(c.charisma / 3), c.draw}});
      ASSERT_TRUE(seed.has_value());
      PlayerRecord p = armed_shopper(c.weapon, c.bonus, 10);
      p.charisma = c.charisma;
      p.ammo = 1;
      p.ammo_count = 12;
      // S asks for the offer, the answer follows, the space ends the pause and Q leaves. Both
      // answers need the same keys, since a sale pauses as well as a refusal.
      ShopVisit v(p, visit_sporting_goods, std::string("S") + answer + " Q", *seed);
      EXPECT_TRUE(v.left_after_last_key());
      // Exactly one draw for the offer.
      ExpectedRolls rolls(*seed);
      // The limit of 1 stands in for every case, even where the shop draws below 3 or 6: what is
      // compared is the state after one draw.
      rolls.below(1);
      EXPECT_EQ(v.t.game.random.seed(), rolls.seed());
      const char* goods = c.weapon == 4 ? "shotgun and ammo" : "crossbow and arrows";
      EXPECT_THAT(v.text(), HasSubstr("\n\r\"I'll pay you $" + std::to_string(c.offer) +
                                      " for your " + goods + ", is that a deal? (Y/N) "));
      if (answer == 'Y') {
        EXPECT_EQ(v.saved().on_hand, 10 + c.offer);
        EXPECT_EQ(v.saved().weapon, 0);
        EXPECT_EQ(v.saved().weapon_bonus, 0);
        EXPECT_EQ(v.saved().ammo, 0);
        EXPECT_EQ(v.saved().ammo_bonus, 0);
        EXPECT_EQ(v.saved().ammo_count, 0);
        EXPECT_TRUE(v.saved_as_held());
        EXPECT_THAT(v.text(), HasSubstr(kWeaponList));
      } else {
        EXPECT_THAT(v.text(), HasSubstr("\n\r\"Oh well, maybe some other time.\"\n\r[ More... ]"));
        EXPECT_TRUE(v.unchanged());
        // Still armed, the caller gets the ammunition counter again and never the displays.
        EXPECT_THAT(v.text(), Not(HasSubstr(kWeaponList)));
      }
    }
  }
}

TEST(SportingGoods, AWaterWeaponIsDroppedOrTheCallerLeaves) {
  const char* armed_line =
      "\n\r\n\rSorry, but you are already armed with your Water Pistol.\n\r"
      "You need to sell it, or drop it first.  Drop it now? (Y/N) ";
  // Weapon 3 is the water pistol, a kind this shop does not deal in, carried with ammunition so
  // that a drop can be seen to take that too.
  PlayerRecord p = armed_shopper(3, 1, 60);
  p.ammo = 1;
  p.ammo_count = 20;

  // No Q is needed: keeping the weapon ends the visit after its pause.
  ShopVisit keeps(p, visit_sporting_goods, "N ");
  EXPECT_TRUE(keeps.left_after_last_key());
  EXPECT_THAT(keeps.text(), HasSubstr(std::string(armed_line) +
                                      "\n\rThen live with it or find a buyer.\n\r" + kMore));
  EXPECT_THAT(keeps.text(), Not(HasSubstr(kWeaponList)));
  EXPECT_TRUE(keeps.unchanged());

  // Nothing pauses after a drop, so the Q is already the answer to the weapon displays.
  ShopVisit drops(p, visit_sporting_goods, "YQ");
  EXPECT_TRUE(drops.left_after_last_key());
  EXPECT_THAT(drops.text(),
              HasSubstr(std::string(armed_line) + "\n\rWater Pistol dropped...\n\r\n\r"));
  EXPECT_THAT(drops.text(), HasSubstr(kWeaponList));
  EXPECT_EQ(drops.saved().weapon, 0);
  EXPECT_EQ(drops.saved().weapon_bonus, 0);
  EXPECT_EQ(drops.saved().ammo, 0);
  EXPECT_EQ(drops.saved().ammo_count, 0);
  // Dropping pays nothing, so the $60 stay as they were.
  EXPECT_EQ(drops.saved().on_hand, 60);
}

TEST(SportingGoods, AClevererHunterThinksOfTheLumberyard) {
  const char* hint = "   You figure a lumberyard would carry small wooden stakes which might fit.";
  // The values on either side of the threshold: 5 gets no hint, 6 does.
  for (int16_t ingenuity : {5, 6}) {
    PlayerRecord p = armed_shopper(5, 0, 10);
    p.ingenuity = ingenuity;
    ShopVisit v(p, visit_sporting_goods, "Q");
    EXPECT_TRUE(v.left_after_last_key());
    if (ingenuity > 5) {
      EXPECT_THAT(v.text(), HasSubstr(hint));
    } else {
      EXPECT_THAT(v.text(), Not(HasSubstr(hint)));
    }
    // With or without the hint, the arrows, the offer to sell and the way out must follow one
    // another unbroken.
    EXPECT_THAT(v.text(),
                HasSubstr("   1) Wooden shaft arrows     $1 each\n\r"
                          "   S) Sell your crossbow instead\n\r   Q) Quit shopping\n\r\n\r"));
  }
}

}  // namespace
