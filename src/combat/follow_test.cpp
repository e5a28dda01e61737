/*
 * Drives follow_player with typed keys and checks the screen text and the records left in the
 * player file. seat_two seats the caller, Van Helsing, at slot 0 and Carmilla at slot 1. Keys have
 * to match the prompts in order: a name and Enter, Y to accept the player found, then a letter for
 * each fight turn. A test that changes a fighter after seat_two writes the player file again,
 * because the changed copy is otherwise known only to the test.
 */
#include "combat/follow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "players/news_file.h"
#include "players/presence.h"
#include "support/combat_support.h"
#include "support/test_game.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(FollowPlayer, OwnHandleInAnotherCaseIsNotSearched) {
  TestGame t;  // no player file: a search would end the door
  t.game.current = make_player("Caller", "Van Helsing");
  // The space after Enter is for the More... pause.
  t.types("vAN hELSING\r ");
  EXPECT_EQ(t.run([&] { follow_player(t.game); }), std::nullopt);
  EXPECT_THAT(t.text(), HasSubstr("Who do you want to follow?: vAN hELSING"));
  EXPECT_THAT(t.text(), HasSubstr("\n\rHaving difficulty accepting who you are, mate?\n\r\n\r"));
  EXPECT_THAT(t.text(), HasSubstr("More..."));
  EXPECT_THAT(t.text(), Not(HasSubstr("Did you mean")));
}

TEST(FollowPlayer, RefusedTargetsBringNoFight) {
  struct Case {
    const char* typed;
    const char* refusal;
  };
  const Case cases[] = {
      {"Ally\rY ", "I wouldn't recommend going after one of your own kind."},
      {"Carm\rY ", "They aren't in any shape right now to accept your challenge."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TestGame t;
    Sides s = seat_two(t, false);
    // Carmilla is refused for having no hit points, while Ally is refused for being on the
    // caller's own side.
    s.them.hit_points = 0;
    t.write_players({s.me, s.them, make_player("Ally", "Ally Kindred")});
    t.types(c.typed);
    EXPECT_EQ(t.run([&] { follow_player(t.game); }), std::nullopt);
    EXPECT_THAT(t.text(), HasSubstr(c.refusal));
    EXPECT_THAT(t.text(), Not(HasSubstr("You follow")));
    // Comparing the encoded records covers every stored field at once, so a refusal that altered
    // anything in Carmilla's record would show.
    EXPECT_EQ(encode_player(t.record(1)), encode_player(s.them));
  }
}

// The caller hits every time for more than any hit points here.
void overpower(PlayerRecord& me) {
  me.weapon = 5;
  me.ammo = 3;
  me.ammo_count = 50;
  me.dexterity = 300;
  me.ingenuity = 40;
}

TEST(FollowPlayer, BeatingAnAbsentPlayerSettlesBothRecords) {
  TestGame t;
  Sides s = seat_two(t, false);
  overpower(s.me);
  s.them.experience = 57;
  t.write_players({s.me, s.them});
  // overpower changed the test's copy, so the current player is set again to agree with slot 0 of
  // the file.
  t.game.current = s.me;
  t.types("carm\rYA ");
  EXPECT_EQ(t.run([&] { follow_player(t.game); }), std::nullopt);
  EXPECT_THAT(t.text(), HasSubstr("You follow Carmilla down a dimly lit street.\n\r"));
  PlayerRecord me = t.record(0);
  PlayerRecord them = t.record(1);
  // A tenth of 57, rounded down, is 5: the victor ends with 5 and the fallen player keeps 57 - 5 =
  // 52.
  EXPECT_EQ(me.experience, 5);
  EXPECT_EQ(them.experience, 52);
  EXPECT_EQ(them.hit_points, 0);
  EXPECT_EQ(text_of(them.last_attacker), "Van Helsing");
  // One attack settles the fight, so one round of the 50 is spent.
  EXPECT_EQ(me.ammo_count, 49);
}

// The attacker's node tells the town who attacked whom and how it went, and the telling
// takes nothing from the generator: the fight draws, and shows, the same as without news.
TEST(FollowPlayer, AFightWithAnAbsentPlayerIsNewsAndDrawsNothingMore) {
  struct Case {
    const char* name;
    bool attacker_wins;
    const char* line;  // after the time
  };
  const Case cases[] = {
      {"won", true, "|fight|Van Helsing|hunter|Carmilla|won|absent|5|20\n"},
      {"lost", false, "|fight|Van Helsing|hunter|Carmilla|lost|absent|9|20\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    struct Run {
      std::string shown;
      int16_t seed;
      std::string news;
    };
    // Plays one whole fight from a fresh game, so the two runs differ in nothing but news_on and
    // their screens and seeds can be compared directly.
    auto fight = [&](bool news_on) {
      TestGame t;
      Sides s = seat_two(t, false);
      s.them.experience = 57;
      // The two experiences give different tenths, which tells whose loss a news line reports: 57
      // / 10 is 5 when Carmilla falls, 95 / 10 is 9 when the caller does.
      s.me.experience = 95;
      overpower(c.attacker_wins ? s.me : s.them);
      t.write_players({s.me, s.them});
      t.game.current = s.me;
      t.game.news_on = news_on;
      t.types("carm\rYAAAAAAAAAA ");
      t.run([&] { follow_player(t.game); });
      return Run{t.output(), t.game.random.seed(),
                 t.exists("NOCTRA.NWS") ? t.read_file("NOCTRA.NWS") : "none"};
    };
    const Run with = fight(true);
    const Run without = fight(false);
    EXPECT_EQ(with.shown, without.shown);
    EXPECT_EQ(with.seed, without.seed);
    EXPECT_EQ(without.news, "none");
    // The time fills the first 19 characters. The rest is compared to its very end, so a second
    // news line would fail here too.
    EXPECT_EQ(with.news.substr(19), c.line) << "one line: " << with.news;
    EXPECT_TRUE(news_line_time(with.news).has_value());
  }
}

TEST(FollowPlayer, EscapeLeavesBothRecordsUntouched) {
  TestGame t;
  Sides s = seat_two(t, false);
  // A seed chosen for its draw makes the flight succeed on each run instead of by luck.
  t.game.random.set_seed(*seed_giving({{10, 4}}));
  t.types("Carmilla\rYF ");
  EXPECT_EQ(t.run([&] { follow_player(t.game); }), std::nullopt);
  EXPECT_THAT(t.text(), HasSubstr("You are able to escape."));
  EXPECT_EQ(encode_player(t.record(0)), encode_player(s.me));
  EXPECT_EQ(encode_player(t.record(1)), encode_player(s.them));
}

TEST(FollowPlayer, AnOnlineTargetWhoseNodeDoesNotAnswerSettlesNothing) {
  TestGame t;
  Sides s = seat_two(t, false);
  // The claim has to be held until the test ends. The file's content is the same "1" as in the
  // next test, so the held claim is what marks this door as running.
  FileClaim node_2;  // a door that runs but never reads its messages
  ASSERT_EQ(node_2.claim(t.path(presence_file_name(2))), FileClaim::Outcome::Claimed);
  ASSERT_TRUE(node_2.write("1"));
  // Checks the setup first: if slot 1 were not seen on node 2, follow_player would start a street
  // fight instead of a challenge.
  ASSERT_EQ(node_of_slot(t.game, 1), 2);
  t.types("Carmilla\rY");
  EXPECT_EQ(t.run([&] { follow_player(t.game); }), std::nullopt);
  EXPECT_THAT(t.text(), HasSubstr("\n\tNode 2 did not respond.\n\r"));
  EXPECT_THAT(t.text(), Not(HasSubstr("Do you:")));
  EXPECT_EQ(encode_player(t.record(1)), encode_player(s.them));
}

TEST(FollowPlayer, ATargetLeftOnlineByADoorThatDiedIsFoughtAsStored) {
  TestGame t;
  seat_two(t, false);
  // Written without a claim, so the file alone must not make the target count as online.
  t.write_file(presence_file_name(2), "1");  // its door was killed in the game
  // No key is supplied for a fight turn; reaching the street fight's prompt is all this test
  // needs.
  t.types("Carmilla\rY");
  t.run([&] { follow_player(t.game); });
  EXPECT_THAT(t.text(), Not(HasSubstr("did not respond")));
  EXPECT_THAT(t.text(), HasSubstr("Do you:"));
}

}  // namespace
