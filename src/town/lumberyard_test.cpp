/*
 * Plays whole visits to the lumberyard from scripted keys and checks the text shown and the player
 * record left behind. Each test builds a record with shopper or with_crossbow, hands it to
 * ShopVisit with visit_lumberyard and the keys, then asks the visit what was printed and saved. A
 * key string has to cover the whole visit, pauses included, because left_after_last_key checks
 * that the visit ended with its last key. Stakes are held as ammo 3 with the wood, 1 to 4, in
 * ammo_bonus.
 */
#include "town/lumberyard.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/shop_support.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// One line stands for the whole price list, so counting it with times() tells how often the list
// was shown.
constexpr const char* kPriceList = "   1) Sharpened pine dowel rods   $1 each\n\r";
constexpr const char* kDisappointed =
    "\n\rThe man looks disappointed as you decide against it all.\n\r\n\r[ More... ]";

// Weapon 5 is the crossbow the yard looks for. The ammo arguments go in unchecked, so a test can
// start with nothing (0, 0, 0), with arrows (ammo 1) or with stakes (ammo 3).
PlayerRecord with_crossbow(int16_t ammo, int16_t wood, int16_t count, int32_t on_hand) {
  PlayerRecord p = shopper(on_hand);
  p.weapon = 5;
  p.weapon_bonus = 1;
  p.ammo = ammo;
  p.ammo_bonus = wood;
  p.ammo_count = count;
  return p;
}

TEST(Lumberyard, StakesAreNoUseWithoutACrossbow) {
  // None of these weapons is the crossbow, so the visit ends before the price list, and the single
  // space answers the pause after the message.
  for (int16_t weapon : {0, 2, 3, 4}) {
    PlayerRecord p = shopper(50);
    p.weapon = weapon;
    ShopVisit v(p, visit_lumberyard, " ");
    EXPECT_TRUE(v.left_after_last_key()) << weapon;
    EXPECT_THAT(
        v.text(),
        HasSubstr("   You find a wide-selection of stakes, but realize that you don't\n\r"
                  "want to have to get close enough to a vampire to use one.  A crossbow\n\r"
                  "might make these more appealing.\n\r\n\r[ More... ]"));
    EXPECT_THAT(v.text(), Not(HasSubstr(kPriceList)));
    EXPECT_TRUE(v.unchanged());
  }
}

TEST(Lumberyard, SellsStakesByTheWood) {
  struct Case {
    std::string keys;
    int32_t on_hand;
    std::string max_shown;
    int16_t wood;  // 0: refused
    int16_t count;
    int32_t left;
  };
  // In "120\r Q" the 1 picks pine, 20 and Enter give the count, the space answers the pause and Q
  // leaves. The woods cost $1, $2, $3 and $5, and the maximum shown is the whole number the cash
  // covers: $7 buys one stake of wood 4 and leaves $2. A count above the maximum, an empty count
  // and zero are refused. So is 4294967297, which is 2^32 + 1 and would pass as 1 if it were cut
  // to 32 bits.
  const Case cases[] = {
      {"120\r Q", 20, "[ 20 max] ", 1, 20, 0}, {"210\r Q", 20, "[ 10 max] ", 2, 10, 0},
      {"320\r Q", 60, "[ 20 max] ", 3, 20, 0}, {"41\r Q", 7, "[ 1 max] ", 4, 1, 2},
      {"42\r Q", 7, "[ 1 max] ", 0, 0, 7},     {"4\r Q", 7, "[ 1 max] ", 0, 0, 7},
      {"30\r Q", 7, "[ 2 max] ", 0, 0, 7},     {"14294967297\r Q", 7, "[ 7 max] ", 0, 0, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ShopVisit v(with_crossbow(0, 0, 0, c.on_hand), visit_lumberyard, c.keys);
    EXPECT_TRUE(v.left_after_last_key());
    EXPECT_THAT(v.text(), HasSubstr("\n\r\n\r   And how many stakes do you want? " + c.max_shown));
    EXPECT_TRUE(v.saved_as_held());
    // The list comes once on entry and once more after the sale or the refusal, until Q leaves.
    EXPECT_EQ(v.times(kPriceList), 2);
    if (c.wood == 0) {
      EXPECT_THAT(v.text(), HasSubstr(kDisappointed));
      EXPECT_TRUE(v.unchanged());
    } else {
      EXPECT_EQ(v.saved().ammo, 3);
      EXPECT_EQ(v.saved().ammo_bonus, c.wood);
      EXPECT_EQ(v.saved().ammo_count, c.count);
      EXPECT_EQ(v.saved().on_hand, c.left);
    }
  }
}

TEST(Lumberyard, TheSameWoodAddsUpAnotherMustBeDroppedFirst) {
  // Ten stakes of wood 2 and then five more cost $20 and $10, which leaves $70 and a count of 15.
  // Answering N to the drop question ends the visit after its pause, so no Q is typed and the list
  // appears three times, not four.
  ShopVisit v(with_crossbow(0, 0, 0, 100), visit_lumberyard, "210\r 25\r 3N ");
  EXPECT_TRUE(v.left_after_last_key());
  EXPECT_EQ(v.saved().ammo, 3);
  EXPECT_EQ(v.saved().ammo_bonus, 2);
  EXPECT_EQ(v.saved().ammo_count, 15);
  EXPECT_EQ(v.saved().on_hand, 70);
  EXPECT_THAT(v.text(), HasSubstr("\n\r\n\rSorry, but you already have some Small Stakes.\n\r"
                                  "You need to sell them or drop them first.  Drop them now? (Y/N) "
                                  "\n\rThen live with it or find a buyer.\n\r[ More... ]"));
  EXPECT_EQ(v.times(kPriceList), 3);
  EXPECT_TRUE(v.saved_as_held());
}

TEST(Lumberyard, ArrowsAreDroppedBeforeStakesAndAreNoStakesToSell) {
  const PlayerRecord arrows = with_crossbow(1, 0, 12, 10);

  // The drop is kept even though no stakes are bought after it.
  ShopVisit dropped(arrows, visit_lumberyard, "1Y\r Q");
  EXPECT_TRUE(dropped.left_after_last_key());
  EXPECT_THAT(dropped.text(),
              HasSubstr("Sorry, but you already have some Wooden shaft arrows.\n\r"));
  EXPECT_THAT(dropped.text(),
              HasSubstr("\n\rWooden shaft arrows dropped...\n\r\n\r   And how many stakes"));
  EXPECT_THAT(dropped.text(), HasSubstr(kDisappointed));
  EXPECT_EQ(dropped.saved().ammo, 0);
  EXPECT_EQ(dropped.saved().ammo_bonus, 0);
  EXPECT_EQ(dropped.saved().ammo_count, 0);
  // The drop clears the three ammo fields but leaves the crossbow in hand.
  EXPECT_EQ(dropped.saved().weapon, 5);
  EXPECT_EQ(dropped.saved().on_hand, 10);

  // Arrows are ammo 1, so the buyer finds no stakes. The visit ends after this pause instead of
  // going back to the list.
  ShopVisit sells(arrows, visit_lumberyard, "S ");
  EXPECT_TRUE(sells.left_after_last_key());
  EXPECT_THAT(sells.text(), HasSubstr("\n\rYou don't have any stakes to sell.\n\r\n\r[ More... ]"));
  EXPECT_TRUE(sells.unchanged());
}

TEST(Lumberyard, BuysBackStakesByWoodAndCount) {
  struct Case {
    int16_t wood;
    int16_t count;
    int32_t offer;
  };
  // The buyer pays $1, $1, $2 and $3 a stake for woods 1 to 4. The last case is the largest count
  // an int16_t holds: 32767 * 3 = 98301, which no 16-bit sum could carry.
  const Case cases[] = {{1, 20, 20}, {2, 20, 20}, {3, 20, 40}, {4, 20, 60}, {4, 32767, 98301}};
  for (const Case& c : cases) {
    for (char answer : {'Y', 'N'}) {
      SCOPED_TRACE(std::to_string(c.wood) + " " + answer);
      ShopVisit v(with_crossbow(3, c.wood, c.count, 5), visit_lumberyard,
                  std::string("S") + answer + " Q");
      EXPECT_TRUE(v.left_after_last_key());
      EXPECT_THAT(v.text(), HasSubstr("\n\r\"I'll pay you $" + std::to_string(c.offer) +
                                      " for your stakes, is that a deal? (Y/N) "));
      // Either way the list comes again.
      EXPECT_EQ(v.times(kPriceList), 2);
      if (answer == 'Y') {
        EXPECT_EQ(v.saved().on_hand, 5 + c.offer);
        EXPECT_EQ(v.saved().ammo, 0);
        EXPECT_EQ(v.saved().ammo_bonus, 0);
        EXPECT_EQ(v.saved().ammo_count, 0);
        EXPECT_EQ(v.saved().weapon, 5);
        EXPECT_TRUE(v.saved_as_held());
      } else {
        EXPECT_THAT(v.text(), HasSubstr("\n\r\"Oh well, maybe some other time.\"\n\r[ More... ]"));
        EXPECT_TRUE(v.unchanged());
      }
    }
  }
}

TEST(Lumberyard, TheCountStopsAtWhatItCanHold) {
  // With 32765 stakes held there is room for 2 more before 32767, though $100 would pay for 100.
  // Asking for 3 is refused and changes nothing, so the same maximum of 2 is offered again and
  // then taken.
  ShopVisit v(with_crossbow(3, 1, 32765, 100), visit_lumberyard, "13\r 12\r Q");
  EXPECT_TRUE(v.left_after_last_key());
  EXPECT_EQ(v.times("And how many stakes do you want? [ 2 max] "), 2);
  EXPECT_EQ(v.times(kDisappointed), 1);
  EXPECT_EQ(v.saved().ammo_count, 32767);
  EXPECT_EQ(v.saved().on_hand, 98);
}

}  // namespace
