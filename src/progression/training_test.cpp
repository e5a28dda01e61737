/*
 * Drives the training session and its number prompt with scripted keys, then checks the record in
 * memory, the saved records and the screen text. The fixture puts the player in the second slot of
 * a two-record file, so a save to the wrong place shows up. In a script a trait letter is followed
 * by the hours, a carriage return and y to confirm, and a closing space answers the More prompt.
 * The number prompt is also tested without a session around it.
 */
#include "progression/training.h"

#include <gtest/gtest.h>

#include "support/progression_support.h"
#include "support/test_game.h"

namespace {

class Training : public ::testing::Test {
 protected:
  Training() {
    before = make_player("Ann Caller", "Nightshade");
    // Moves and hit points start apart from their maxima, so a test can see that a session refills
    // the one and leaves the other alone.
    before.moves = 7;
    before.hit_points = 3;
    t.write_players({make_player("Someone", "Else"), before});
    t.game.current = before;
    t.game.current_slot = 1;
  }
  void train(const std::string& keys) {
    t.types(keys);
    run_training_session(t.game);
  }
  TestGame t;
  PlayerRecord before;
};

// The gains are 50, 5, 20, 20, 20 and 5 on traits A to F, 120 in all; G and H stay at 10.
TEST_F(Training, BalancedSessionAddsThePointsHealsAndRaisesTheLevel) {
  train(kBalancedSession);
  const PlayerRecord& p = t.game.current;
  EXPECT_EQ(p.max_hit_points, 95);
  EXPECT_EQ(p.hit_points, 95);
  EXPECT_EQ(p.max_moves, 30);
  EXPECT_EQ(p.moves, 7);  // the raised max_moves fills them at the next new day
  EXPECT_EQ(p.strength, 30);
  EXPECT_EQ(p.intelligence, 30);
  EXPECT_EQ(p.wisdom, 30);
  EXPECT_EQ(p.dexterity, 15);
  EXPECT_EQ(p.constitution, 10);
  EXPECT_EQ(p.charisma, 10);
  EXPECT_EQ(p.ingenuity, (2 * 30 + 30 + 10) / 7);
  EXPECT_EQ(p.level, 2);
  EXPECT_EQ(t.text().find("You have 0 hours left"), std::string::npos) << "a balance ends the loop";
}

TEST_F(Training, SessionIsSavedAtTheCurrentSlot) {
  train(kBalancedSession);
  EXPECT_EQ(t.record(1).level, 2);
  EXPECT_EQ(t.record(1).max_hit_points, 95);
  // Comparing whole encodings also covers the stored fields not named above; slot 0 must come
  // through untouched.
  EXPECT_TRUE(encode_player(t.record(1)) == encode_player(t.game.current));
  EXPECT_TRUE(encode_player(t.record(0)) == encode_player(make_player("Someone", "Else")));
}

// The first seven entries take 170 of the 120 hours, leaving -50; setting A to 0 gives back 50 and
// balances at zero.
TEST_F(Training, OverspendingShowsNegativeHoursUntilRebalanced) {
  train(
      "A50\ryC20\ryD20\ryE20\ryF20\ryG20\ryH20\ry"
      "A0\ry ");
  EXPECT_NE(t.text().find("You have -50 hours left to spend\n\r"), std::string::npos);
  const PlayerRecord& p = t.game.current;
  EXPECT_EQ(p.max_hit_points, 45);
  EXPECT_EQ(p.hit_points, 45) << "a full heal also with nothing on A";
  EXPECT_EQ(p.charisma, 30);
  EXPECT_EQ(p.level, 2);
}

// After 50 on A, 70 hours are left; 30 in its place leaves 90, where adding the two would leave
// 40. The remaining keys spend those 90: 5 + 20 + 20 + 20 + 5 + 20.
TEST_F(Training, ChoosingATraitAgainReplacesItsHours) {
  train(
      "A50\ry"
      "A30\ry"
      "B5\ryC20\ryD20\ryE20\ryF5\ryG20\ry ");
  const std::string text = t.text();
  EXPECT_NE(text.find("You have 70 hours left to spend"), std::string::npos);
  EXPECT_NE(text.find("You have 90 hours left to spend"), std::string::npos);
  EXPECT_NE(text.find("A) Hit Points       45    50    [30]\n\r"), std::string::npos);
  EXPECT_EQ(t.game.current.max_hit_points, 75);
}

TEST_F(Training, ScreenListsEveryTraitWithCurrentMaxAndHours) {
  train(kBalancedSession);
  const std::string text = t.text();
  const auto first = text.find("You have 120 hours left to spend");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(text.find("   Trait       Current   Max   Train\n\r"
                      "   =================================\n\r"
                      "A) Hit Points       45    50    [ 0]\n\r"
                      "B) Moves            25     5    [ 0]\n\r"
                      "C) Strength         10    20    [ 0]\n\r"
                      "D) Intelligence     10    20    [ 0]\n\r"
                      "E) Wisdom           10    20    [ 0]\n\r"
                      "F) Dexterity        10    20    [ 0]\n\r"
                      "G) Constitution     10    20    [ 0]\n\r"
                      "H) Charisma         10    20    [ 0]\n\r"
                      "\n\rWhich do you want to train? [A-H] ",
                      first),
            std::string::npos);
}

TEST_F(Training, DoorEndingMidSessionKeepsNothing) {
  t.types("A50\ryB5\ry");
  // The line drops once the typed keys run out, with 55 of the 120 hours placed, so the session
  // never reaches the step that changes the record.
  t.line->drop_carrier_when_empty();
  EXPECT_TRUE(t.run([&] { run_training_session(t.game); }).has_value());
  EXPECT_TRUE(encode_player(t.game.current) == encode_player(before));
  EXPECT_TRUE(encode_player(t.record(1)) == encode_player(before));
}

TEST(TrainingHours, NumbersAboveTheMaxAreRefusedAndAskedAgain) {
  struct Case {
    int16_t max;
    std::string keys;
    int16_t expected;
    int refusals;
  };
  // A refused number is not put up for confirmation, so the keys have no y after it.
  const Case cases[] = {
      {50, "60\r50\ry", 50, 1},                         // A
      {5, "99\r5\ry", 5, 1},                            // B
      {20, "21\r30\r20\ry", 20, 2}, {20, "\ry", 0, 0},  // empty is 0, still confirmed
      {20, "7\rn3\ry", 3, 0},                           // n asks again
  };
  for (const Case& c : cases) {
    TestGame t;
    t.types(c.keys);
    EXPECT_EQ(ask_training_hours(t.game, c.max), c.expected) << c.keys;
    const std::string text = t.text();
    EXPECT_EQ(count_of(text, "You cannot train for that many hours!"), c.refusals) << c.keys;
    EXPECT_NE(text.find("Train for how many hours: [max: " + std::to_string(c.max) + "] "),
              std::string::npos);
    EXPECT_NE(text.find("Is " + std::to_string(c.expected) + " correct? (Y/N) "), std::string::npos)
        << c.keys;
  }
}

TEST(TrainingHours, AcceptsOnlyTwoDigits) {
  TestGame t;
  // The x is ignored, 1 and 2 fill the field and 3 finds no room, so the return enters 12.
  t.types("1x23\ry");
  EXPECT_EQ(ask_training_hours(t.game, 50), 12);
}

}  // namespace
