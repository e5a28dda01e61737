/*
 * Plays whole visits to the bookstore from strings of keys, then checks the text sent and the
 * record left behind. Each ShopVisit takes a prepared record and runs visit_bookstore on it, some
 * with a chosen random seed. A space in the keys answers a More prompt, so checking that the visit
 * ended with the last key also pins how many prompts and lists came before.
 */
#include "town/bookstore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/combat_support.h"
#include "support/shop_support.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kSprayItem = "   4) A.S. Spray              $50\n\r";
// Begins with the line break that show_list sends after its colour code. Counting this text in a
// visit tells how often the list was shown.
constexpr const char* kJewelryList =
    "\n\r   1) Silver cross and chain  $20\n\r"
    "   2) Silver ankh and chain   $25\n\r"
    "   3) Silver algiz and chain  $30\n\r";
constexpr const char* kTattoo = "small tattoo";

TEST(Bookstore, TheSprayIsForHuntersFromLevelTwo) {
  PlayerRecord novice = shopper(100);
  novice.level = 1;
  // 4 is no key for a novice: it is passed over and Q leaves.
  ShopVisit v(novice, visit_bookstore, "4Q");
  EXPECT_TRUE(v.left_after_last_key());
  EXPECT_THAT(v.text(), Not(HasSubstr(kTattoo)));
  EXPECT_THAT(v.text(), HasSubstr(std::string(kJewelryList) +
                                  "   S) Sell your jewelry\n\r   Q) Quit shopping\n\r\n\r"
                                  "You have $100.  What do you want to buy? "));
  EXPECT_THAT(v.text(), Not(HasSubstr(kSprayItem)));
  EXPECT_TRUE(v.unchanged());

  PlayerRecord seasoned = novice;
  seasoned.level = 2;
  ShopVisit spray(seasoned, visit_bookstore, "4 ");
  EXPECT_TRUE(spray.left_after_last_key());
  EXPECT_THAT(spray.text(), HasSubstr(kTattoo));
  EXPECT_THAT(spray.text(), HasSubstr(std::string(kJewelryList) + kSprayItem +
                                      "   S) Sell your jewelry, spray, or garlic\n\r"));
  // Row 4 of the list stores ward kind 5, not 4, and $100 less the price leaves $50.
  EXPECT_EQ(spray.saved().ward, 5);
  EXPECT_EQ(spray.saved().ward_bonus, 0);
  EXPECT_EQ(spray.saved().on_hand, 50);
}

TEST(Bookstore, TheSwearWordIsTheCallersOwn) {
  const char* words[] = {"bloody", "freakin'", "fuckin'"};
  for (int16_t level = 0; level < 3; ++level) {
    PlayerRecord p = shopper(10);
    // The word occurs only in the spray speech, so the level must be at least 2 for it to be sent
    // at all.
    p.level = 3;
    p.language_level = level;
    ShopVisit v(p, visit_bookstore, "Q");
    EXPECT_THAT(v.text(), HasSubstr(std::string("humans, but a ") + words[level] +
                                    " pain in the ass to vampires.\n\r"))
        << level;
  }
}

TEST(Bookstore, SellsJewelryAtItsPriceAndTheCallerLeaves) {
  struct Case {
    char key;
    int32_t on_hand;
    int16_t ward;  // 0: refused
  };
  // Exact money is enough, so $30 buys the algiz and leaves nothing, while $29 is refused.
  const Case cases[] = {{'1', 20, 1}, {'2', 25, 2}, {'3', 30, 3}, {'3', 29, 0}, {'1', 19, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.key) + " with $" + std::to_string(c.on_hand));
    // A refusal brings the list back, so after the space for its prompt it needs a Q. A purchase
    // ends the visit after the space.
    ShopVisit v(shopper(c.on_hand), visit_bookstore,
                std::string(1, c.key) + (c.ward == 0 ? " Q" : " "));
    EXPECT_TRUE(v.left_after_last_key());
    EXPECT_TRUE(v.saved_as_held());
    if (c.ward == 0) {
      EXPECT_THAT(v.text(), HasSubstr("\n\r\n\rSorry, but you can't afford that.\n\r[ More... ]"));
      EXPECT_EQ(v.times(kJewelryList), 2);
      EXPECT_TRUE(v.unchanged());
    } else {
      EXPECT_EQ(v.saved().ward, c.ward);
      EXPECT_EQ(v.saved().ward_bonus, 0);
      EXPECT_EQ(v.saved().on_hand, 0);
    }
  }
}

TEST(Bookstore, BuysBackAnyWard) {
  struct Case {
    int16_t ward;
    int16_t bonus;
    int16_t charisma;
    int16_t draw;
    int32_t offer;
    const char* name;
  };
  // The offer is the base plus the draw: 15 + 3 = 18 for the rune, and 5 + 1 + 1 = 7 for the
  // wreath.
  const Case cases[] = {
      {1, 0, 5, 1, 11, "Cross"},       {1, 2, 5, 1, 11, "Cross"},  // a blessed cross too
      {2, 0, 5, 1, 14, "Ankh"},        {3, 0, 9, 3, 18, "Rune of Protection"},
      {4, 0, 5, 1, 2, "Garlic"},       {4, 5, 5, 1, 7, "Garlic"},  // the wreath
      {5, 0, 12, 4, 29, "A.S. Spray"},
  };
  for (const Case& c : cases) {
    for (char answer : {'Y', 'N'}) {
      SCOPED_TRACE(std::string(c.name) + " +" + std::to_string(c.bonus) + " " + answer);
      // The charisma bonus is a draw whose range is a third of the charisma, such as 12 / 3 = 4
      // for the spray. A seed that gives the wanted draw lets the offer be stated to the dollar.
      const auto seed = seed_giving({{static_cast<int16_t>(c.charisma / 3), c.draw}});
      ASSERT_TRUE(seed.has_value());
      PlayerRecord p = warded_shopper(c.ward, c.bonus, 3);
      p.charisma = c.charisma;
      // A deal leaves after one prompt. Turning it down shows a prompt and then the list again,
      // hence the Q.
      ShopVisit v(p, visit_bookstore, answer == 'Y' ? "SY " : "SN Q", *seed);
      EXPECT_TRUE(v.left_after_last_key());
      EXPECT_THAT(v.text(), HasSubstr("\n\r\"I'll pay you $" + std::to_string(c.offer) +
                                      " for your " + c.name + ", is that a deal? (Y/N) "));
      if (answer == 'Y') {
        EXPECT_EQ(v.saved().on_hand, 3 + c.offer);
        EXPECT_EQ(v.saved().ward, 0);
        EXPECT_EQ(v.saved().ward_bonus, 0);
        EXPECT_TRUE(v.saved_as_held());
        EXPECT_EQ(v.times(kJewelryList), 1);
      } else {
        EXPECT_THAT(v.text(), HasSubstr("\n\r\"Oh well, maybe some other time.\"\n\r[ More... ]"));
        EXPECT_EQ(v.times(kJewelryList), 2);
        EXPECT_TRUE(v.unchanged());
      }
    }
  }
}

TEST(Bookstore, NothingToSellSendsTheCallerOut) {
  // No Q is needed here: having nothing to sell ends the visit, unlike an offer turned down.
  ShopVisit v(shopper(3), visit_bookstore, "S ");
  EXPECT_TRUE(v.left_after_last_key());
  EXPECT_THAT(v.text(), HasSubstr("\n\rYou don't have anything to sell.\n\r\n\r[ More... ]"));
  EXPECT_TRUE(v.unchanged());
}

TEST(Bookstore, AWardHeldIsDroppedFirstAndStaysDropped) {
  const char* protected_line =
      "\n\r\n\rSorry, but you are already protected by your Garlic.\n\r"
      "You need to sell it or drop it first.  Drop it now? (Y/N) ";

  // The ward held is dealt with before the price, so this caller is never told that $10 is too
  // little for the cross.
  ShopVisit keeps(warded_shopper(4, 3, 10), visit_bookstore, "1N ");
  EXPECT_TRUE(keeps.left_after_last_key());
  EXPECT_THAT(keeps.text(), HasSubstr(std::string(protected_line) +
                                      "\n\rThen live with it or find a buyer.\n\r[ More... ]"));
  EXPECT_TRUE(keeps.unchanged());

  // Dropped, then too dear: no ward at all, and the list again.
  ShopVisit drops(warded_shopper(4, 3, 10), visit_bookstore, "1Y Q");
  EXPECT_TRUE(drops.left_after_last_key());
  EXPECT_THAT(drops.text(),
              HasSubstr(std::string(protected_line) +
                        "\n\rGarlic dropped...\n\r\n\r\n\r\n\rSorry, but you can't afford that."));
  EXPECT_EQ(drops.saved().ward, 0);
  EXPECT_EQ(drops.saved().ward_bonus, 0);
  // Dropping a ward brings in no money, and the failed purchase takes none.
  EXPECT_EQ(drops.saved().on_hand, 10);
  EXPECT_EQ(drops.times(kJewelryList), 2);
}

}  // namespace
