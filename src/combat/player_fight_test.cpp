/*
 * Plays out the end of an attack on an absent player and checks what settle_attack makes of both
 * fighters. Each fight is set up by seat_two and a few fields written over it; settle_attack then
 * runs inside TestGame::run, which gives nullopt when the call comes back and an exit code when
 * the visit ends. The outcome is read from the two records in memory, from the text shown, and
 * from stored records 0 and 1, which must match memory field for field.
 */
#include "combat/player_fight.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "support/combat_support.h"
#include "support/test_game.h"
#include "town/enter_game.h"

namespace {

using ::testing::HasSubstr;

// A tenth is cut to a whole number: 57 / 10 is 5, so 100 becomes 105 and 57 becomes 52. At the
// top, 32767 stays put while the loser still pays 100 and the text still names 100.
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
    // The opponent's -3 alone decides the win; the winner is then lifted to 1, since a stored
    // record below 1 stands for a fallen player.
    me.hit_points = 0;  // both fell in the same round
    them.experience = c.their_experience;
    them.on_hand = 33;
    them.hit_points = -3;
    me.faith = them.faith = 5;
    me.thirst = them.thirst = 5;
    t.types(" ");
    EXPECT_EQ(t.run([&] { settle_attack(t.game, FightWay::Absent); }), std::nullopt);
    EXPECT_EQ(me.experience, c.my_after);
    EXPECT_EQ(them.experience, c.their_after);
    EXPECT_EQ(me.hit_points, 1);
    EXPECT_EQ(them.hit_points, 0);
    EXPECT_EQ(me.on_hand, 43);
    EXPECT_EQ(them.on_hand, 0);
    EXPECT_EQ(text_of(them.last_attacker), text_of(me.handle));
    // A winning vampire lowers its own thirst and the victim's faith, 5 to 4; a winning hunter
    // raises their own faith and the victim's thirst, 5 to 6.
    EXPECT_EQ(c.vampire ? me.thirst : me.faith, c.vampire ? 4 : 6);
    EXPECT_EQ(c.vampire ? them.faith : them.thirst, c.vampire ? 4 : 6);
    EXPECT_THAT(t.text(),
                HasSubstr("You survive and gain " + std::to_string(c.gain) +
                          " experience.\n\rGoing through their pockets, you find $33.\n\r\n\r"));
    EXPECT_EQ(encode_player(t.record(0)), encode_player(me));
    EXPECT_EQ(encode_player(t.record(1)), encode_player(them));
  }
}

// The tenth comes from the loser's 95, so 9 points move: 95 to 86, and 57 to 66. With 32760 the
// sum would pass the field's limit and stops at 32767.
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
    // A defeat ends the visit with exit code 0, where a victory returns to the caller.
    EXPECT_EQ(t.run([&] { settle_attack(t.game, FightWay::Absent); }), 0);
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

// The records saved by the first game are handed to a second one, so the message is built purely
// from what was stored. Entering then clears the attacker's name back to "~" and restores the hit
// points.
TEST(SettlePlayerFight, TheLoserHearsOfItAtTheNextEntry) {
  TestGame fight;
  seat_two(fight, false);
  fight.game.other.hit_points = 0;
  fight.types(" ");
  fight.run([&] { settle_attack(fight.game, FightWay::Absent); });

  TestGame later;
  later.write_players(fight.players());
  later.types("     ");
  later.run([&] { enter_game(later.game, "Absent"); });
  EXPECT_THAT(later.text(), HasSubstr("While you were away, Van Helsing attacked you!\n\r\n\r"));
  EXPECT_EQ(text_of(later.record(1).last_attacker), "~");
  EXPECT_EQ(later.record(1).hit_points, later.record(1).max_hit_points);
}

}  // namespace
