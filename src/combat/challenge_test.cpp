#include "combat/challenge.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/combat_support.h"
#include "support/test_game.h"

namespace {

TEST(ChallengeNode, ANodeThatDoesNotAnswerIsToldAfter120Seconds) {
  TestGame t;
  t.write_players({make_player("Jonathan", "Helsing"), make_player("Lucy", "Fang", true)});
  t.game.current = make_player("Jonathan", "Helsing");
  t.game.other = make_player("Lucy", "Fang", true);
  t.game.other_slot = 1;
  std::optional<FightOutcome> outcome;
  EXPECT_EQ(t.run([&] { outcome = challenge_node(t.game, 2); }), std::nullopt);
  EXPECT_EQ(outcome, FightOutcome::NoAnswer);
  EXPECT_EQ(t.text(), "Waiting for response..." + std::string(120, '.') +
                          "\n\r\n\tNode 2 did not respond.\n\r");
  EXPECT_GE(t.clock.waited_ms(), 118000);
  EXPECT_LE(t.clock.waited_ms(), 121000);
  // The challenge stays where it was sent, for node 2's next menu to find.
  EXPECT_EQ(t.read_file("FITE0002.DAT"), bytes_of(combat_message(1, kKindChallenge, "Helsing")));
}

// Node 2's caller, with the challenger at slot 0 of the player file.
struct Challenged {
  explicit Challenged(std::string_view challenger = "Helsing") {
    t.game.node_number = 2;
    t.write_players({make_player("Jonathan", challenger), make_player("Lucy", "Fang", true)});
    t.game.current = make_player("Lucy", "Fang", true);
    t.game.current_slot = 1;
  }
  // The message in node 2's file, last written seconds_ago by the fake clock.
  void receives(const CombatMessage& m, int seconds_ago = 0) {
    t.write_file("FITE0002.DAT", bytes_of(m));
    const std::time_t when = t.clock.now() - seconds_ago;
    utimbuf times{when, when};
    ASSERT_EQ(::utime(t.path("FITE0002.DAT").c_str(), &times), 0);
  }
  TestGame t;
};

TEST(CheckChallenge, NothingWaitingShowsNothing) {
  Challenged c;
  c.t.run([&] { check_challenge(c.t.game); });
  EXPECT_EQ(c.t.output(), "");
}

TEST(CheckChallenge, MessagesNoFightWaitsForAreDropped) {
  struct Case {
    const char* name;
    CombatMessage m;
    int seconds_ago;
  };
  const Case cases[] = {
      {"a report of a fight that is over", combat_message(1, kKindAttack, "5"), 0},
      {"a fallen message", combat_message(1, kKindFallen, "\n"), 0},
      {"a handle no record has", combat_message(1, kKindChallenge, "Nobody"), 0},
      {"a handle in another case", combat_message(1, kKindChallenge, "helsing"), 0},
      {"a challenge its challenger gave up on", combat_message(1, kKindChallenge, "Helsing"), 121},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Challenged c;
    const std::string players = c.t.read_file("NOCTRA.PLR");
    c.receives(k.m, k.seconds_ago);
    EXPECT_EQ(c.t.run([&] { check_challenge(c.t.game); }), std::nullopt);
    EXPECT_EQ(c.t.text(), "Waiting for response...\n\r");
    EXPECT_EQ(files_in(c.t), std::vector<std::string>{"NOCTRA.PLR"}) << "dropped, nothing sent";
    EXPECT_EQ(c.t.read_file("NOCTRA.PLR"), players);
  }
}

TEST(CheckChallenge, AChallengeInTimeFindsItsChallengerByHandle) {
  for (int seconds_ago : {0, 120}) {
    SCOPED_TRACE(seconds_ago);
    Challenged c("Sly `Fox`@");
    c.receives(combat_message(1, kKindChallenge, "Sly `Fox`@"), seconds_ago);
    bool taken = false;
    EXPECT_EQ(c.t.run([&] { taken = take_challenge(c.t.game); }), std::nullopt);
    EXPECT_TRUE(taken);
    EXPECT_EQ(c.t.text(),
              "Waiting for response...\n\r\n\rSly `Fox`@ on node 1 challenges you to mortal "
              "combat!\n\r");
    EXPECT_EQ(c.t.game.other_slot, 0);
    EXPECT_EQ(text_of(c.t.game.other.bbs_name), "Jonathan");
    EXPECT_FALSE(c.t.exists("FITE0002.DAT"));
  }
}

TEST(CheckChallenge, AMissingPlayerFileEndsTheDoor) {
  Challenged c;
  std::filesystem::remove(c.t.path("NOCTRA.PLR"));
  c.receives(combat_message(1, kKindChallenge, "Helsing"));
  c.t.types(" ");
  EXPECT_EQ(c.t.run([&] { check_challenge(c.t.game); }), kit::kErrorlevelFileError);
  EXPECT_NE(c.t.text().find("Player Data File Not Found!\n\r"), std::string::npos);
  EXPECT_FALSE(c.t.exists("NOCTRA.PLX"));
}

}  // namespace
