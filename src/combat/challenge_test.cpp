/*
 * Tests both ends of a challenge between nodes, with real files in a test game's directory.
 * Challenger plays node 1, which sends a challenge to node 2, waits and gives up; Challenged plays
 * node 2, which takes or drops what it finds in FITE0002.DAT. The two sides meet only through
 * files: the message file, its modification time, which gives the challenge's age, and the
 * presence files, which tell whether a node runs. So the tests set up those files first, then call
 * the code and check the screen text and the files left behind.
 */
#include "combat/challenge.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "players/file_claim.h"
#include "players/node_claim.h"
#include "players/presence.h"
#include "support/combat_support.h"
#include "support/test_game.h"

namespace {

// Node 1's caller has found Fang, who plays on node 2.
struct Challenger {
  Challenger() {
    t.write_players({make_player("Jonathan", "Helsing"), make_player("Lucy", "Fang", true)});
    t.game.current = make_player("Jonathan", "Helsing");
    t.game.other = make_player("Lucy", "Fang", true);
    // Slots count from 0, so 1 is Lucy's place in the records written above; other and other_slot
    // must name the same record.
    t.game.other_slot = 1;
  }
  // Node 2 runs: a copy holds its presence file.
  void node_2_runs() {
    ASSERT_EQ(node2.claim(t.path("NODE0002.DAT")), FileClaim::Outcome::Claimed);
  }
  TestGame t;
  FileClaim node2;
};

TEST(ChallengeNode, ANodeThatDoesNotAnswerIsToldAndItsChallengeTakenBack) {
  struct Case {
    const char* name;
    bool runs;
    // One dot is printed for each one-second pause, so this is both the length of the wait and the
    // number of dots after the waiting line.
    int pauses;
  };
  for (const Case& c :
       {Case{"after 120 seconds", true, 120}, Case{"at once when the node has ended", false, 1}}) {
    SCOPED_TRACE(c.name);
    Challenger a;
    if (c.runs) a.node_2_runs();
    std::optional<FightOutcome> outcome;
    // run gives an errorlevel when the door ends inside the call and nothing when the call
    // returns, so the outcome has to be carried out through a captured variable.
    EXPECT_EQ(a.t.run([&] { outcome = challenge_node(a.t.game, 2); }), std::nullopt);
    EXPECT_EQ(outcome, FightOutcome::NoAnswer);
    // The waiting line has three dots of its own before those of the pauses. The first line break
    // closes the wait; the second belongs to the message of challenge_node.
    EXPECT_EQ(a.t.text(), "Waiting for response..." + std::string(c.pauses, '.') +
                              "\n\r\n\tNode 2 did not respond.\n\r");
    // For 120 pauses the fake clock must have moved between 118000 and 121000 ms.
    EXPECT_GE(a.t.clock.waited_ms(), (c.pauses - 2) * 1000);
    EXPECT_LE(a.t.clock.waited_ms(), (c.pauses + 1) * 1000);
    // Nobody waits on it any more: node 2 never takes it up.
    EXPECT_FALSE(a.t.exists("FITE0002.DAT"));
  }
}

// What node 2's file holds when the challenger stops waiting decides what it leaves there.
TEST(ChallengeNode, AGiveUpTellsANodeThatTookTheChallengeAndTouchesNoOtherMessage) {
  // The cases follow the order of checks in give_up_challenge: take back our own message, leave
  // another node's alone, say nothing to a node that has ended, and otherwise send kKindGaveUp.
  struct Case {
    const char* name;
    std::optional<CombatMessage> waiting;
    bool runs;
    std::optional<CombatMessage> left;
  };
  // The sender number decides whose message it is: this game is node 1, so take_back_message
  // removes the first and refuses the second.
  const CombatMessage ours = combat_message(1, kKindChallenge, "Helsing");
  const CombatMessage theirs = combat_message(3, kKindChallenge, "Dracula");
  const Case cases[] = {
      {"ours, not yet read: taken back", ours, true, std::nullopt},
      {"taken by node 2: it is told", std::nullopt, true,
       combat_message(1, kKindGaveUp, "Helsing")},
      {"taken, and node 2 has ended since", std::nullopt, false, std::nullopt},
      {"another node's, which replaced ours", theirs, true, theirs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Challenger a;
    if (c.runs) a.node_2_runs();
    if (c.waiting) a.t.write_file("FITE0002.DAT", bytes_of(*c.waiting));
    give_up_challenge(a.t.game, 2);
    if (c.left) {
      // Comparing whole files shows that node 3's challenge was neither replaced nor altered.
      EXPECT_EQ(a.t.read_file("FITE0002.DAT"), bytes_of(*c.left));
    } else {
      EXPECT_FALSE(a.t.exists("FITE0002.DAT"));
    }
    EXPECT_EQ(a.t.text(), "");
  }
}

// Node 2's caller, with the challenger at slot 0 of the player file, playing on node 1.
struct Challenged {
  explicit Challenged(std::string_view challenger = "Helsing") {
    // A fatal ASSERT_EQ returns from its function, which a constructor does not allow, so this
    // check is the non-fatal kind.
    EXPECT_EQ(node1.claim(t.path("NODE0001.DAT")), FileClaim::Outcome::Claimed);
    t.game.node_number = 2;
    t.write_players({make_player("Jonathan", challenger), make_player("Lucy", "Fang", true)});
    t.game.current = make_player("Lucy", "Fang", true);
    t.game.current_slot = 1;
  }
  // The message in node 2's file, last written seconds_ago by the fake clock.
  void receives(const CombatMessage& m, int seconds_ago = 0) {
    t.write_file("FITE0002.DAT", bytes_of(m));
    // The time is set after the file is written, because writing would stamp it with the current
    // time again. With seconds_ago at 121 the message is one second past kAnswerSeconds.
    const std::time_t when = t.clock.now() - seconds_ago;
    utimbuf times{when, when};
    ASSERT_EQ(::utime(t.path("FITE0002.DAT").c_str(), &times), 0);
  }
  TestGame t;
  // Declared after t and so destroyed before it: the claim is on a path inside that game's
  // directory.
  FileClaim node1;
};

// take_challenge asks for the age of a waiting message first and returns when there is none, so
// even the waiting line is not printed.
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
    bool challenger_runs = true;
  };
  // The first three fail on kind and the last two on age or presence, all in answerable. The two
  // handles pass it and fail in find_challenger, which compares the text exactly, case included.
  const Case cases[] = {
      {"a report of a fight that is over", combat_message(1, kKindAttack, "5"), 0},
      {"a fallen message", combat_message(1, kKindFallen, "\n"), 0},
      {"a challenger's give-up", combat_message(1, kKindGaveUp, "Helsing"), 0},
      {"a handle no record has", combat_message(1, kKindChallenge, "Nobody"), 0},
      {"a handle in another case", combat_message(1, kKindChallenge, "helsing"), 0},
      {"a challenge its challenger gave up on", combat_message(1, kKindChallenge, "Helsing"), 121},
      {"a challenge from a node that has ended since", combat_message(1, kKindChallenge, "Helsing"),
       0, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Challenged c;
    if (!k.challenger_runs) c.node1.release();
    // Kept to show that a dropped message leads to no fight and no settlement written to the
    // player file.
    const std::string players = c.t.read_file("NOCTRA.PLR");
    c.receives(k.m, k.seconds_ago);
    EXPECT_EQ(c.t.run([&] { check_challenge(c.t.game); }), std::nullopt);
    // No dots follow the three of the line itself: the message was there at the first look, so no
    // pause was made.
    EXPECT_EQ(c.t.text(), "Waiting for response...\n\r");
    EXPECT_FALSE(c.t.exists("FITE0002.DAT")) << "dropped";
    EXPECT_FALSE(c.t.exists("FITE0001.DAT")) << "nothing sent";
    EXPECT_EQ(c.t.read_file("NOCTRA.PLR"), players);
  }
}

TEST(CheckChallenge, AChallengeInTimeFindsItsChallengerByHandle) {
  // Both ends of the allowed range: an age of 120 is still in time, since answerable tests age <=
  // kAnswerSeconds.
  for (int seconds_ago : {0, 120}) {
    SCOPED_TRACE(seconds_ago);
    // The handle holds markup characters, which must match the stored bytes in the search and
    // appear on screen as typed, not act as colour codes.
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

// A challenge's age is told by the clock of the drive the game directory lies on, which
// here is this machine's, while the door's clock is 10 minutes off it either way.
TEST(CheckChallenge, AChallengesAgeIsTheDrivesWhateverTheDoorsClockSays) {
  struct Case {
    int door_ahead;  // seconds
    int age;         // by the drive's clock
    bool taken;
  };
  // Judged by the door's clock, each answer would be reversed: 30 seconds old with the door 600
  // ahead would look like 630, and 200 seconds old with the door 600 behind would look like -400.
  for (const Case& k :
       {Case{600, 30, true}, Case{-600, 30, true}, Case{600, 200, false}, Case{-600, 200, false}}) {
    SCOPED_TRACE(std::to_string(k.door_ahead) + " / " + std::to_string(k.age));
    Challenged c;
    claim_node(c.t.game);
    write_presence(c.t.game, 1);
    const std::time_t drive_now = std::time(nullptr);
    c.t.clock.set_now(drive_now + k.door_ahead);
    c.t.write_file("FITE0002.DAT", bytes_of(combat_message(1, kKindChallenge, "Helsing")));
    // An age of 30 leaves 90 seconds before the limit and 200 is already 80 past it, so real time
    // spent in the test does not change the answer.
    const std::time_t written = drive_now - k.age;
    utimbuf times{written, written};
    ASSERT_EQ(::utime(c.t.path("FITE0002.DAT").c_str(), &times), 0);

    // Looked at before it is taken, since take_challenge deletes the file. Both must agree on
    // whether the challenge is in time.
    EXPECT_EQ(challenge_waiting(c.t.game), k.taken);
    EXPECT_TRUE(c.t.exists("FITE0002.DAT")) << "only looked at";
    bool taken = false;
    EXPECT_EQ(c.t.run([&] { taken = take_challenge(c.t.game); }), std::nullopt);
    EXPECT_EQ(taken, k.taken);
    EXPECT_EQ(c.t.read_file("NODE0002.DAT"), "1") << "its content is as it was";
    before_exit(c.t.game);
  }
}

TEST(CheckChallenge, OnlyAChallengeInTimeIsWaitingToBeAnswered) {
  struct Case {
    const char* name;
    std::optional<CombatMessage> m;
    int seconds_ago;
    bool waiting;
  };
  // The ages 120 and 121 lie on either side of the limit, and both messages are otherwise the
  // same.
  const Case cases[] = {
      {"nothing", std::nullopt, 0, false},
      {"a challenge", combat_message(1, kKindChallenge, "Helsing"), 120, true},
      {"a report", combat_message(1, kKindAttack, "5"), 0, false},
      {"a give-up", combat_message(1, kKindGaveUp, "Helsing"), 0, false},
      {"a challenge its challenger gave up on", combat_message(1, kKindChallenge, "Helsing"), 121,
       false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Challenged c;
    if (k.m) c.receives(*k.m, k.seconds_ago);
    EXPECT_EQ(challenge_waiting(c.t.game), k.waiting);
    // Looking must not consume the message, not even one that will be dropped later:
    // check_challenge is what takes it.
    EXPECT_EQ(c.t.exists("FITE0002.DAT"), k.m.has_value());
    EXPECT_EQ(c.t.text(), "");
  }
}

TEST(CheckChallenge, AMissingPlayerFileEndsTheDoor) {
  Challenged c;
  std::filesystem::remove(c.t.path("NOCTRA.PLR"));
  // The challenge is in time and node 1 runs, so it passes answerable and the player file is first
  // needed when find_challenger searches it.
  c.receives(combat_message(1, kKindChallenge, "Helsing"));
  c.t.types(" ");
  EXPECT_EQ(c.t.run([&] { check_challenge(c.t.game); }), kit::kErrorlevelFileError);
  // Searched for within the text, because the waiting line is printed before it.
  EXPECT_NE(c.t.text().find("Player Data File Not Found!\n\r"), std::string::npos);
  EXPECT_FALSE(c.t.exists("NOCTRA.PLX"));
}

}  // namespace
