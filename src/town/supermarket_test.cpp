/*
 * Plays whole visits to the supermarket with scripted keys and checks the screen text and the
 * saved player record. Each visit starts from a built player and a key string, and the saved
 * fields are then compared with what a sale, a refusal or a dropped ward leaves behind. The space
 * that ends most key strings answers the More prompt.
 */
#include "town/supermarket.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/shop_support.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The first test joins the money line to the end of this, so the menu and the buying prompt must
// follow each other with nothing between.
constexpr const char* kForms =
    "You find garlic, but realise you can buy it in many forms:\n\r\n\r"
    "   1) Fresh garlic bulbs     $1\n\r"
    "   2) Garlic powder          $2\n\r"
    "   3) Crushed garlic         $4\n\r"
    "   4) Pure garlic extract    $5\n\r"
    "   5) Garlic blossoms        $10\n\r"
    "   6) Wreath of garlic       $25\n\r"
    "   0) None of the above\n\r\n\r";

TEST(Supermarket, SellsEachFormAtItsPrice) {
  struct Case {
    char key;
    int32_t on_hand;
    int16_t bonus;  // -1: refused
    int32_t left;
  };
  // Most rows sit at the edge: $25 just buys the wreath and leaves 0, while $24 is refused and
  // stays 24. The '3' row pays 4 out of 9 and keeps 5.
  const Case cases[] = {
      {'1', 1, 0, 0},  {'2', 2, 1, 0},  {'3', 9, 2, 5},    {'4', 5, 3, 0},
      {'5', 10, 4, 0}, {'6', 25, 5, 0}, {'6', 24, -1, 24}, {'1', 0, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.key) + " with $" + std::to_string(c.on_hand));
    ShopVisit v(shopper(c.on_hand), visit_supermarket, std::string(1, c.key) + " ");
    EXPECT_TRUE(v.left_after_last_key());
    EXPECT_THAT(v.text(), HasSubstr(std::string(kForms) + "You have $" + std::to_string(c.on_hand) +
                                    ".  What do you want to buy? "));
    EXPECT_EQ(v.saved().on_hand, c.left);
    EXPECT_TRUE(v.saved_as_held());
    if (c.bonus < 0) {
      EXPECT_THAT(v.text(), HasSubstr("\n\r\n\rSorry, but you can't afford that.\n\r[ More... ]"));
      EXPECT_TRUE(v.unchanged());
    } else {
      EXPECT_EQ(v.saved().ward, 4);
      EXPECT_EQ(v.saved().ward_bonus, c.bonus);
      EXPECT_THAT(v.text(), HasSubstr("vampires.\n\r\n\r[ More... ]"));
    }
  }
}

TEST(Supermarket, NoneOfTheAboveLeavesWithoutAPause) {
  // The shopper holds a ward, so this also shows that 0 leaves before the question about dropping
  // it. The keys have no closing space because there is no pause to answer.
  ShopVisit v(warded_shopper(2, 0, 40), visit_supermarket, "0");
  EXPECT_TRUE(v.left_after_last_key());
  EXPECT_THAT(v.text(), Not(HasSubstr(kMore)));
  EXPECT_THAT(v.text(), Not(HasSubstr("Sorry")));
  EXPECT_TRUE(v.unchanged());
}

TEST(Supermarket, TheSwearWordIsTheCallersOwn) {
  const char* words[] = {"bloody", "freakin'", "fuckin'"};
  for (int16_t level = 0; level < 3; ++level) {
    // The loop index is both the stored level and the place of the expected word, so the list must
    // keep the order of the levels.
    PlayerRecord p = shopper(10);
    p.language_level = level;
    ShopVisit v(p, visit_supermarket, "1 ");
    EXPECT_THAT(v.text(), HasSubstr(std::string("falling is a welcome sound compared to that ") +
                                    words[level] + " Muzak!\n\r"))
        << level;
  }
}

TEST(Supermarket, AWardHeldIsDroppedFirstAndStaysDropped) {
  const char* protected_line =
      "\n\r\n\rSorry, but you are already protected by your Cross.\n\r"
      "You need to sell it, or drop it first.  Drop it now? (Y/N) ";

  // N ends the visit before the price is looked at, though $3 is too little for form 3 as well.
  ShopVisit keeps(warded_shopper(1, 0, 3), visit_supermarket, "3N ");
  EXPECT_TRUE(keeps.left_after_last_key());
  EXPECT_THAT(keeps.text(), HasSubstr(std::string(protected_line) +
                                      "\n\rThen live with it or find a buyer.\n\r[ More... ]"));
  EXPECT_TRUE(keeps.unchanged());

  // With $3 the $4 garlic is refused after the Cross is gone, and the refusal does not bring the
  // Cross back.
  ShopVisit drops(warded_shopper(1, 0, 3), visit_supermarket, "3Y ");
  EXPECT_TRUE(drops.left_after_last_key());
  EXPECT_THAT(drops.text(),
              HasSubstr(std::string(protected_line) +
                        "\n\rCross dropped...\n\r\n\r\n\r\n\rSorry, but you can't afford that."
                        "\n\r[ More... ]"));
  EXPECT_EQ(drops.saved().ward, 0);
  EXPECT_EQ(drops.saved().ward_bonus, 0);
  EXPECT_EQ(drops.saved().on_hand, 3);
}

}  // namespace
