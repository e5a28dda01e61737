#include "combat/follow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "players/presence.h"
#include "support/combat_support.h"
#include "support/test_game.h"
#include "town/enter_game.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

struct Sides {
  PlayerRecord me;
  PlayerRecord them;
};

// The caller at slot 0 and an absent player of the other path at slot 1.
Sides seat_two(TestGame& t, bool vampire) {
  Sides s{make_player("Caller", vampire ? "Lestat" : "Van Helsing", vampire),
          make_player("Absent", vampire ? "Buffy" : "Carmilla", !vampire)};
  t.write_players({s.me, s.them, make_player("Ally", "Ally Kindred", vampire)});
  t.game.current = s.me;
  t.game.current_slot = 0;
  t.game.other = s.them;
  t.game.other_slot = 1;
  return s;
}

TEST(FollowPlayer, OwnHandleInAnotherCaseIsNotSearched) {
  TestGame t;  // no player file: a search would end the door
  t.game.current = make_player("Caller", "Van Helsing");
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
    s.them.hit_points = 0;
    t.write_players({s.me, s.them, make_player("Ally", "Ally Kindred")});
    t.types(c.typed);
    EXPECT_EQ(t.run([&] { follow_player(t.game); }), std::nullopt);
    EXPECT_THAT(t.text(), HasSubstr(c.refusal));
    EXPECT_THAT(t.text(), Not(HasSubstr("You follow")));
    EXPECT_EQ(encode_player(t.record(1)), encode_player(s.them));
  }
}

TEST(SettlePlayerFight, VictoryTakesATenthAndTheCash) {
  struct Case {
    bool vampire;
    int16_t my_experience, their_experience;
    int16_t my_after, their_after, gain;
  };
  const Case cases[] = {
      {false, 100, 57, 105, 52, 5},
      {true, 100, 57, 105, 52, 5},
      {false, 32767, 1000, 32767, 900, 100},  // the gain stops at the top
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.vampire) + " " + std::to_string(c.my_experience));
    TestGame t;
    seat_two(t, c.vampire);
    PlayerRecord& me = t.game.current;
    PlayerRecord& them = t.game.other;
    me.experience = c.my_experience;
    me.on_hand = 10;
    me.hit_points = 0;  // both fell in the same round
    them.experience = c.their_experience;
    them.on_hand = 33;
    them.hit_points = -3;
    me.faith = them.faith = 5;
    me.thirst = them.thirst = 5;
    t.types(" ");
    EXPECT_EQ(t.run([&] { settle_player_fight(t.game); }), std::nullopt);
    EXPECT_EQ(me.experience, c.my_after);
    EXPECT_EQ(them.experience, c.their_after);
    EXPECT_EQ(me.hit_points, 1);
    EXPECT_EQ(them.hit_points, 0);
    EXPECT_EQ(me.on_hand, 43);
    EXPECT_EQ(them.on_hand, 0);
    EXPECT_EQ(text_of(them.last_attacker), text_of(me.handle));
    EXPECT_EQ(c.vampire ? me.thirst : me.faith, c.vampire ? 4 : 6);
    EXPECT_EQ(c.vampire ? them.faith : them.thirst, c.vampire ? 4 : 6);
    EXPECT_THAT(t.text(),
                HasSubstr("You survive and gain " + std::to_string(c.gain) +
                          " experience.\n\rGoing through their pockets, you find $33.\n\r\n\r"));
    EXPECT_EQ(encode_player(t.record(0)), encode_player(me));
    EXPECT_EQ(encode_player(t.record(1)), encode_player(them));
  }
}

TEST(SettlePlayerFight, DefeatPaysTheAbsentPlayerAndRestoresThem) {
  struct Case {
    bool vampire;
    int16_t their_experience, their_after;
  };
  const Case cases[] = {{false, 57, 66}, {true, 57, 66}, {false, 32760, 32767}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.vampire) + " " + std::to_string(c.their_experience));
    TestGame t;
    seat_two(t, c.vampire);
    PlayerRecord& me = t.game.current;
    PlayerRecord& them = t.game.other;
    me.experience = 95;
    me.on_hand = 40;
    me.hit_points = -2;
    them.experience = c.their_experience;
    them.on_hand = 3;
    them.hit_points = 12;
    me.faith = them.faith = me.thirst = them.thirst = 5;
    t.types(" ");
    EXPECT_EQ(t.run([&] { settle_player_fight(t.game); }), 0);
    EXPECT_EQ(me.experience, 86);
    EXPECT_EQ(me.on_hand, 0);
    EXPECT_EQ(me.hit_points, 0);
    EXPECT_EQ(them.experience, c.their_after);
    EXPECT_EQ(them.on_hand, 43);
    EXPECT_EQ(them.hit_points, them.max_hit_points);
    EXPECT_EQ(text_of(them.last_attacker), "~");
    EXPECT_EQ(c.vampire ? me.thirst : me.faith, c.vampire ? 6 : 4);
    EXPECT_EQ(c.vampire ? them.faith : them.thirst, c.vampire ? 6 : 4);
    EXPECT_THAT(t.text(),
                HasSubstr("You have been left for dead.\n\rThe victor took the money from your "
                          "pockets,\n\rand you lost ten percent of your experience.\n\r\n\r"));
    EXPECT_EQ(encode_player(t.record(0)), encode_player(me));
    EXPECT_EQ(encode_player(t.record(1)), encode_player(them));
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
  t.game.current = s.me;
  t.types("carm\rYA ");
  EXPECT_EQ(t.run([&] { follow_player(t.game); }), std::nullopt);
  EXPECT_THAT(t.text(), HasSubstr("You follow Carmilla down a dimly lit street.\n\r"));
  PlayerRecord me = t.record(0);
  PlayerRecord them = t.record(1);
  EXPECT_EQ(me.experience, 5);
  EXPECT_EQ(them.experience, 52);
  EXPECT_EQ(them.hit_points, 0);
  EXPECT_EQ(text_of(them.last_attacker), "Van Helsing");
  EXPECT_EQ(me.ammo_count, 49);
}

TEST(FollowPlayer, EscapeLeavesBothRecordsUntouched) {
  TestGame t;
  Sides s = seat_two(t, false);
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
  PresenceClaim node_2;  // a door that runs but never reads its messages
  ASSERT_EQ(node_2.claim(t.path(presence_file_name(2))), PresenceClaim::Outcome::Claimed);
  ASSERT_TRUE(node_2.write("1"));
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
  t.write_file(presence_file_name(2), "1");  // its door was killed in the game
  t.types("Carmilla\rY");
  t.run([&] { follow_player(t.game); });
  EXPECT_THAT(t.text(), Not(HasSubstr("did not respond")));
  EXPECT_THAT(t.text(), HasSubstr("Do you:"));
}

TEST(FollowPlayer, TheLoserHearsOfItAtTheNextEntry) {
  TestGame fight;
  seat_two(fight, false);
  fight.game.other.hit_points = 0;
  fight.types(" ");
  fight.run([&] { settle_player_fight(fight.game); });

  TestGame later;
  later.write_players(fight.players());
  later.types("     ");
  later.run([&] { enter_game(later.game, "Absent"); });
  EXPECT_THAT(later.text(), HasSubstr("While you were away, Van Helsing attacked you!\n\r\n\r"));
  EXPECT_EQ(text_of(later.record(1).last_attacker), "~");
  EXPECT_EQ(later.record(1).hit_points, later.record(1).max_hit_points);
}

}  // namespace
