/*
 * Drives the toy store with scripted keys for players who come in with empty hands, balloons, a
 * water gun or a shotgun. The tests build a record, run a complete visit and look at the screen
 * text and at the weapon, rounds and money that were saved. The key strings follow the order of
 * the shop's prompts, with a carriage return to end a typed number and a space to answer the More
 * prompt, so a prompt added or moved in the shop changes the keys needed here.
 */
#include "town/toy_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/combat_support.h"
#include "support/shop_support.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Just the first row of the list, which is enough to tell whether and how often the list was
// shown.
constexpr const char* kToyList = "   1) Water balloon  $1 each\n\r";
// The colour codes the shop prints in this line are left out, as the text compared here comes
// without them.
constexpr const char* kHowMany = "\n\r\n\r   And how many balloons do you want? ";
constexpr const char* kComeBack = "\n\rCome back soon if you change your mind.\n\r\n\r[ More... ]";
constexpr const char* kTooMany = "\n\rYou can't afford that many.\n\r\n\r[ More... ]";

PlayerRecord with_balloons(int16_t count, int32_t on_hand) {
  PlayerRecord p = shopper(on_hand);
  p.weapon = 2;
  // A flag beside the number: four balloons give ammo 1 and ammo_count 4, and no balloons give 0
  // in both.
  p.ammo = count > 0 ? 1 : 0;
  p.ammo_count = count;
  return p;
}

TEST(ToyStore, AHunterWithBalloonsIsAskedForMoreAtOnce) {
  // Enter alone reads as 0, which leaves the shop. The maximum of 9 comes from $9 at $1 each.
  ShopVisit v(with_balloons(4, 9), visit_toy_store, "\r ");
  EXPECT_TRUE(v.left_after_last_key());
  EXPECT_THAT(v.text(), HasSubstr("That's it, where's the water toys?"));
  EXPECT_THAT(v.text(), Not(HasSubstr(kToyList)));
  EXPECT_THAT(v.text(), HasSubstr(std::string(kHowMany) + "[ 9 max] \r\n" + kComeBack));
  EXPECT_TRUE(v.unchanged());
}

TEST(ToyStore, BalloonsAreChosenThenCounted) {
  struct Case {
    int32_t on_hand;
    std::string keys;
    int16_t count;
    int32_t left;
    std::string seen;
  };
  // In the first row, 1 picks balloons and the space ends that pause, then 5 and Enter buy them
  // and the last space ends the second pause, with 9 less 5 leaving 4. After a refused number the
  // question comes again, so those rows add an Enter and a space to get out.
  const Case cases[] = {
      {9, "1 5\r ", 5, 4, "[ 9 max] 5\r\n[ More... ]"},
      {9, "1 9\r ", 9, 0, "[ 9 max] 9\r\n[ More... ]"},
      {9, "1 10\r \r ", 0, 9, kTooMany},
      {9, "1 4294967297\r \r ", 0, 9, kTooMany},  // 1 more than 2^32
      {9, "1 0\r ", 0, 9, kComeBack},
      // With nothing to spend, nothing wanted is still the way out.
      {-3, "1 \r ", 0, -3, kComeBack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ShopVisit v(shopper(c.on_hand), visit_toy_store, c.keys);
    EXPECT_TRUE(v.left_after_last_key());
    EXPECT_THAT(v.text(), HasSubstr(c.seen));
    // Balloons are the weapon before any is paid for, and stay so.
    EXPECT_EQ(v.saved().weapon, 2);
    EXPECT_EQ(v.saved().weapon_bonus, 0);
    EXPECT_EQ(v.saved().ammo_count, c.count);
    EXPECT_EQ(v.saved().on_hand, c.left);
    EXPECT_TRUE(v.saved_as_held());
  }
}

TEST(ToyStore, BalloonsStopAtWhatTheCountCanHold) {
  // A count of 32760 has room for 7 more before 32767, the top of a signed 16-bit number, so $100
  // does not raise the maximum. The 8 is refused and asked again, then 7 fits and 100 less 7
  // leaves 93.
  ShopVisit v(with_balloons(32760, 100), visit_toy_store, "8\r 7\r ");
  EXPECT_TRUE(v.left_after_last_key());
  EXPECT_EQ(v.times(std::string(kHowMany) + "[ 7 max] "), 2);
  EXPECT_THAT(v.text(), HasSubstr("\n\rYou can't carry that many.\n\r\n\r[ More... ]"));
  EXPECT_EQ(v.saved().ammo_count, 32767);
  EXPECT_EQ(v.saved().on_hand, 93);
}

TEST(ToyStore, WaterGunsAreSoldEmptyAtTheirPrices) {
  struct Case {
    char key;
    int32_t on_hand;
    int16_t bonus;  // -1: refused
  };
  const Case cases[] = {
      {'2', 5, 0}, {'3', 10, 1}, {'4', 25, 2}, {'4', 24, -1}, {'2', 4, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.key) + " with $" + std::to_string(c.on_hand));
    const bool refused = c.bonus < 0;
    ShopVisit v(shopper(c.on_hand), visit_toy_store,
                std::string(1, c.key) + (refused ? " Q" : " "));
    EXPECT_TRUE(v.left_after_last_key());
    if (refused) {
      EXPECT_THAT(v.text(), HasSubstr("\n\r\n\rSorry, but you can't afford that.\n\r[ More... ]"));
      // Once on arrival and once more after the refusal.
      EXPECT_EQ(v.times(kToyList), 2);
      EXPECT_TRUE(v.unchanged());
    } else {
      EXPECT_EQ(v.saved().weapon, 3);
      EXPECT_EQ(v.saved().weapon_bonus, c.bonus);
      EXPECT_EQ(v.saved().ammo, 0);
      EXPECT_EQ(v.saved().ammo_count, 0);
      EXPECT_EQ(v.saved().on_hand, 0);
      EXPECT_TRUE(v.saved_as_held());
    }
  }
}

TEST(ToyStore, BuysBackAUsedWaterGun) {
  struct Case {
    int16_t bonus;
    int16_t charisma;
    int16_t draw;
    int32_t offer;
  };
  // The last two rows sell the same gun: 14 less a draw of 1 and 16 less a draw of 3 both come to
  // 13, so the draw makes the whole difference.
  const Case cases[] = {{0, 5, 1, 4}, {1, 5, 1, 6}, {2, 5, 1, 14}, {2, 9, 3, 16}};
  for (const Case& c : cases) {
    for (char answer : {'Y', 'N'}) {
      SCOPED_TRACE(std::to_string(c.bonus) + " " + answer);
      // The offer has a random part, so the test needs a seed that gives the draw in the row.
      // Charisma 5 gives 5 / 3 = 1 and charisma 9 gives 3.
      const auto seed = seed_giving({{static_cast<int16_t>(c.charisma / 3), c.draw}});
      ASSERT_TRUE(seed.has_value());
      PlayerRecord p = shopper(10);
      p.weapon = 3;
      p.weapon_bonus = c.bonus;
      p.ammo = 1;
      p.ammo_count = 7;
      p.charisma = c.charisma;
      // After a sale the shop stays open with its toy list, so Q follows; turning the offer down
      // ends the visit after the pause.
      ShopVisit v(p, visit_toy_store, answer == 'Y' ? "Y Q" : "N ", *seed);
      EXPECT_TRUE(v.left_after_last_key());
      EXPECT_THAT(
          v.text(),
          HasSubstr("\n\r   A customer-service representative sees your used water gun and "
                    "asks,\n\r\n\r\"I'll pay you $" +
                    std::to_string(c.offer) + " for that water gun, is that a deal? (Y/N) "));
      if (answer == 'Y') {
        EXPECT_EQ(v.saved().on_hand, 10 + c.offer);
        EXPECT_EQ(v.saved().weapon, 0);
        EXPECT_EQ(v.saved().ammo, 0);
        EXPECT_EQ(v.saved().ammo_count, 0);
        EXPECT_THAT(v.text(), HasSubstr(kToyList));
      } else {
        EXPECT_THAT(v.text(), HasSubstr("\n\r\"Oh well, maybe some other time.\"\n\r[ More... ]"));
        EXPECT_TRUE(v.unchanged());
      }
    }
  }
}

TEST(ToyStore, AGunOrBowIsDroppedOrTheCallerLeaves) {
  PlayerRecord p = shopper(30);
  p.weapon = 4;
  p.ammo = 1;
  p.ammo_count = 10;
  const char* armed_line = "Sorry, but you are already armed with your Shotgun.\n\r";

  ShopVisit keeps(p, visit_toy_store, "N ");
  EXPECT_TRUE(keeps.left_after_last_key());
  EXPECT_THAT(keeps.text(), HasSubstr(armed_line));
  EXPECT_THAT(keeps.text(), Not(HasSubstr(kToyList)));
  EXPECT_TRUE(keeps.unchanged());

  // No space between the keys: a dropped weapon leads straight to the toy list without a pause.
  ShopVisit drops(p, visit_toy_store, "YQ");
  EXPECT_TRUE(drops.left_after_last_key());
  EXPECT_THAT(drops.text(), HasSubstr("\n\rShotgun dropped...\n\r\n\r"));
  EXPECT_THAT(drops.text(), HasSubstr(kToyList));
  EXPECT_EQ(drops.saved().weapon, 0);
  EXPECT_EQ(drops.saved().ammo_count, 0);
}

}  // namespace
