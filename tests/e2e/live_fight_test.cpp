// Two real nodes fight live: a hunter on node 1 follows a vampire playing on node 2, who
// answers from the main menu without a key; they trade strikes to a fall, and the player
// file then holds what both screens told. A side whose door goes mid-fight (killed, hung
// up, idle too long) is fought on as an absent player; a caller who hangs up while waiting
// frees the node at once.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "e2e/support/door_process.h"
#include "e2e/support/game_dir.h"
#include "e2e/support/scenes.h"
#include "players/player_record.h"
#include "support/make_player.h"
#include "support/text_checks.h"

namespace {

using e2e::DoorProcess;
using e2e::GameDir;

// Strikes always land, and damage does not depend on the generator: the hunter's stake
// does 11, the vampire's bite 2 (the hunter has fewer than 10 maximum hit points).
PlayerRecord fighter(const std::string& bbs_name, const std::string& handle, bool vampire) {
  PlayerRecord r = make_player(bbs_name, handle, vampire);
  set_text(r.last_played, "12-21-125");  // a new day: full hit points and moves
  r.sex = vampire ? 'F' : 'M';
  r.ingenuity = 20;
  if (vampire) {
    r.hit_points = r.max_hit_points = 20;
    r.charisma = 0;
    r.thirst = 3;
    r.experience = 500;
    r.on_hand = 70;
  } else {
    r.hit_points = r.max_hit_points = 9;
    r.faith = 5;
    r.weapon = 5;
    r.ammo = 3;
    r.ammo_count = 10;
    r.experience = 300;
    r.on_hand = 40;
  }
  return r;
}

// The number after each occurrence of label, in order.
std::vector<int> numbers_after(const std::string& text, const std::string& label) {
  std::vector<int> numbers;
  for (auto at = text.find(label); at != std::string::npos; at = text.find(label, at + 1)) {
    numbers.push_back(std::stoi(text.substr(at + label.size())));
  }
  return numbers;
}

constexpr const char* kWhen = "@2025-12-22 21:00:00";

// From the main menu: follows the player of that handle up to the wait for the answer.
::testing::AssertionResult challenge(e2e::ChildProcess& door, const std::string& handle) {
  door.type("F");
  if (auto shown = door.wait_for_output("Who do you want to follow?: "); !shown) return shown;
  door.type(handle + "\r");
  if (auto shown = door.wait_for_output("(Y/N) "); !shown) return shown;
  door.type("Y");
  return door.wait_for_output("Waiting for response...");
}

// Strikes at the next question of the fight.
::testing::AssertionResult strike(e2e::ChildProcess& door) {
  if (auto asked = door.wait_for_output("[Attack] "); !asked) return asked;
  door.type("A");
  return ::testing::AssertionSuccess();
}

// The caller hangs up, or the door is killed.
::testing::AssertionResult door_goes(DoorProcess& door, bool hangs_up) {
  if (hangs_up) {
    door.hang_up();
  } else if (::kill(door.pid(), SIGKILL) != 0) {
    return ::testing::AssertionFailure() << "the door could not be killed";
  }
  return ::testing::AssertionSuccess();
}

// What the winner's screen said the victory brought.
struct Spoils {
  int experience;
  long money;
};
std::optional<Spoils> spoils_shown(const std::string& screen) {
  std::smatch found;
  if (!std::regex_search(screen, found,
                         std::regex("You survive and gain (\\d+) experience\\.\n\r"
                                    "Going through their pockets, you find \\$(\\d+)\\."))) {
    return std::nullopt;
  }
  return Spoils{std::stoi(found[1]), std::stol(found[2])};
}

// What the screen said the victory brought has moved between the records: a tenth of the
// loser's experience and all the money on them, the loser left at 0 hit points.
void expect_spoils_moved(const Spoils& spoils, const PlayerRecord& winner_before,
                         const PlayerRecord& winner, const PlayerRecord& loser_before,
                         const PlayerRecord& loser) {
  EXPECT_EQ(spoils.experience, loser_before.experience / 10);
  EXPECT_EQ(spoils.money, loser_before.on_hand);
  EXPECT_EQ(winner.experience, winner_before.experience + spoils.experience);
  EXPECT_EQ(loser.experience, loser_before.experience - spoils.experience);
  EXPECT_EQ(winner.on_hand, winner_before.on_hand + spoils.money);
  EXPECT_EQ(loser.on_hand, 0);
  EXPECT_EQ(loser.hit_points, 0);
}

// From the main menu's prompt: quits, and the door ends as it should.
::testing::AssertionResult quit_game(e2e::ChildProcess& door) {
  door.type("QY");
  if (auto shown = e2e::return_to_bbs(door); !shown) return shown;
  if (const std::optional<int> status = door.wait_exit(); status != 0) {
    return ::testing::AssertionFailure() << "the door ended with " << status.value_or(-1);
  }
  return ::testing::AssertionSuccess();
}

// The lines of NOCTRA.NWS that tell a fight.
std::vector<std::string> fight_news(const GameDir& dir) {
  std::vector<std::string> lines;
  if (!dir.exists("NOCTRA.NWS")) return lines;
  const std::string news = dir.read("NOCTRA.NWS");
  for (std::size_t at = 0, end; (end = news.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = news.substr(at, end - at);
    if (line.find("|fight|") != std::string::npos) lines.push_back(line.substr(19));
  }
  return lines;
}

// Quincey's fight with Lucy told once, as his (outcome: won or lost), and no message of
// the fight left for either node.
void expect_told_once_and_no_message_left(const GameDir& dir, const std::string& outcome,
                                          const Spoils& spoils) {
  EXPECT_EQ(fight_news(dir),
            (std::vector<std::string>{"|fight|Quincey|hunter|Lucy|" + outcome + "|live|" +
                                      std::to_string(spoils.experience) + "|" +
                                      std::to_string(spoils.money)}));
  EXPECT_FALSE(dir.exists("FITE0001.DAT"));
  EXPECT_FALSE(dir.exists("FITE0002.DAT"));
}

// Quincey's caller on node 1 and Lucy's on node 2, both boards telling the town's news.
void seat_both(GameDir& dir, const PlayerRecord& hunter, const PlayerRecord& vampire) {
  dir.write_players({hunter, vampire});
  dir.seat_caller(1, "Quincey Morris");
  dir.seat_caller(2, "Lucy Westenra");
  for (int node : {1, 2}) {
    dir.write_config(node,
                     {"BBSDir bbs" + std::to_string(node), "SystemName The Rainy City", "News On"});
  }
}

TEST(LiveFightEndToEnd, BothRecordsMatchWhatBothScreensShowed) {
  GameDir dir;
  const PlayerRecord hunter = fighter("Quincey Morris", "Quincey", false);
  const PlayerRecord vampire = fighter("Lucy Westenra", "Lucy", true);
  seat_both(dir, hunter, vampire);

  const char* when = "@2025-12-22 21:00:00";
  // Both start at once: their terminal queries take their time side by side.
  DoorProcess lucy(dir, e2e::at_time(when, e2e::with_args({"-N2"})));
  DoorProcess quincey(dir, e2e::at_time(when, e2e::with_args({"-N1"})));
  ASSERT_TRUE(e2e::enter_main_menu(lucy));
  ASSERT_TRUE(e2e::enter_main_menu(quincey));

  quincey.type("F");
  ASSERT_TRUE(quincey.wait_for_output("Who do you want to follow?: "));
  quincey.type("Lucy\r");
  ASSERT_TRUE(quincey.wait_for_output("(Y/N) "));
  quincey.type("Y");
  ASSERT_TRUE(quincey.wait_for_output("Waiting for response..."));
  // Lucy, idle at her menu's prompt, is challenged without a key; she acts first.
  ASSERT_TRUE(lucy.wait_for_output("on node 1 challenges you to mortal combat!", 2.0));

  // Each side strikes whenever it is asked, until one falls.
  int asked_lucy = 0;
  int asked_quincey = 0;
  for (int i = 0; i < 600; ++i) {
    if (lucy.raw_output().find("You have been left for dead.") != std::string::npos ||
        quincey.raw_output().find("You have been left for dead.") != std::string::npos) {
      break;
    }
    if (count_of(lucy.raw_output(), "[Attack] ") > asked_lucy) {
      ++asked_lucy;
      lucy.type("A");
    }
    if (count_of(quincey.raw_output(), "[Attack] ") > asked_quincey) {
      ++asked_quincey;
      quincey.type("A");
    }
    lucy.pump(50);
    quincey.pump(50);
  }
  // The stake falls twice on Lucy's 20 hit points; her two bites cost Quincey 4 of 9.
  ASSERT_TRUE(lucy.wait_for_output("You have been left for dead."));
  ASSERT_TRUE(quincey.wait_for_output("More..."));
  const std::string won = strip_codes(quincey.raw_output());
  const std::string lost = strip_codes(lucy.raw_output());
  const std::optional<Spoils> spoils = spoils_shown(won);
  ASSERT_TRUE(spoils) << won;
  EXPECT_EQ(asked_lucy, 2);
  EXPECT_EQ(asked_quincey, 2);
  EXPECT_EQ(count_of(lost, "They inflict 11 HP of damage!"), 2);
  EXPECT_EQ(count_of(won, "They inflict 2 HP of damage!"), 2);
  // Each side shows its count before it acts: both counts of Lucy agree, and Quincey's own
  // is Lucy's count of him less her bite.
  EXPECT_EQ(numbers_after(lost, " Your Hit Points: "), (std::vector<int>{20, 9}));
  EXPECT_EQ(numbers_after(won, "Their Hit Points: "), (std::vector<int>{20, 9}));
  EXPECT_EQ(numbers_after(lost, "Their Hit Points: "), (std::vector<int>{9, 7}));
  EXPECT_EQ(numbers_after(won, " Your Hit Points: "), (std::vector<int>{7, 5}));
  const int quincey_hit_points = 5;

  ASSERT_TRUE(e2e::return_to_bbs(lucy));
  EXPECT_EQ(lucy.wait_exit(), 0);
  quincey.type(" ");
  ASSERT_TRUE(quincey.wait_for_output("24 moves left"));
  ASSERT_TRUE(quit_game(quincey));

  const std::vector<PlayerRecord> after = dir.players();
  ASSERT_EQ(after.size(), 2u);
  expect_spoils_moved(*spoils, hunter, after[0], vampire, after[1]);
  EXPECT_EQ(after[0].hit_points, quincey_hit_points);
  EXPECT_EQ(after[0].faith, hunter.faith + 1);
  EXPECT_EQ(after[1].thirst, vampire.thirst + 1);
  EXPECT_EQ(after[0].ammo_count, hunter.ammo_count - 2);
  EXPECT_EQ(after[0].moves, hunter.max_moves - 1);
  // Both nodes settled it; the one that settled it first told it.
  expect_told_once_and_no_message_left(dir, "won", *spoils);
}

// Quincey, a hunter on node 1, follows Lucy, a vampire on node 2, and is losing when his
// door goes while it is his turn. Lucy's node sees it within two seconds and fights on
// against his record as stored, with the hit points it counted for him, to his defeat.
// His node, the attacker's, cannot tell the town of the fight: hers does, once.
TEST(LiveFightEndToEnd, ALoserWhoseDoorGoesMidFightIsFoughtOnAndDefeated) {
  struct Case {
    const char* name;
    bool hangs_up;  // else killed
    int exit_status;
    int16_t ammo_left;  // two stakes of the game's, after the live one was saved or not
  };
  for (const Case& c : {Case{"killed", false, 128 + SIGKILL, 8}, Case{"hangs up", true, 1, 7}}) {
    SCOPED_TRACE(c.name);
    GameDir dir;
    const PlayerRecord hunter = fighter("Quincey Morris", "Quincey", false);
    PlayerRecord vampire = fighter("Lucy Westenra", "Lucy", true);
    vampire.hit_points = vampire.max_hit_points = 40;
    vampire.thirst = 4;  // her bite does 4
    seat_both(dir, hunter, vampire);
    DoorProcess lucy(dir, e2e::at_time(kWhen, e2e::with_args({"-N2"})));
    DoorProcess quincey(dir, e2e::at_time(kWhen, e2e::with_args({"-N1"})));
    ASSERT_TRUE(e2e::enter_main_menu(lucy));
    ASSERT_TRUE(e2e::enter_main_menu(quincey));
    ASSERT_TRUE(challenge(quincey, "Lucy"));
    ASSERT_TRUE(lucy.wait_for_output("on node 1 challenges you to mortal combat!", 2.0));

    ASSERT_TRUE(strike(lucy));     // Quincey 9 -> 5
    ASSERT_TRUE(strike(quincey));  // Lucy 40 -> 29
    ASSERT_TRUE(strike(lucy));     // Quincey 5 -> 1
    ASSERT_TRUE(quincey.wait_for_output("[Attack] "));
    ASSERT_TRUE(door_goes(quincey, c.hangs_up));
    ASSERT_TRUE(lucy.wait_for_output(
        "Your foe on node 1 is gone; you fight on against what they left behind.", 2.0));
    EXPECT_EQ(quincey.wait_exit(), c.exit_status);
    ASSERT_TRUE(strike(lucy));  // his record's stake came first; her bite fells him
    ASSERT_TRUE(lucy.wait_for_output("More..."));
    const std::string won = strip_codes(lucy.raw_output());
    const std::optional<Spoils> spoils = spoils_shown(won);
    ASSERT_TRUE(spoils) << won;
    EXPECT_EQ(numbers_after(won, " Your Hit Points: "), (std::vector<int>{40, 29, 18}));
    EXPECT_EQ(numbers_after(won, "Their Hit Points: "), (std::vector<int>{9, 5, 1}));
    const std::string last_round = won.substr(won.rfind(" Your Hit Points: "));
    EXPECT_EQ(numbers_after(last_round, "They inflict "), (std::vector<int>{11}));
    const int lucy_hit_points = 18 - 11;
    lucy.type(" ");
    ASSERT_TRUE(lucy.wait_for_output("]> "));
    ASSERT_TRUE(quit_game(lucy));

    const std::vector<PlayerRecord> after = dir.players();
    ASSERT_EQ(after.size(), 2u);
    expect_spoils_moved(*spoils, vampire, after[1], hunter, after[0]);
    EXPECT_EQ(after[1].hit_points, lucy_hit_points);
    EXPECT_EQ(after[0].faith, hunter.faith - 1);
    EXPECT_EQ(after[1].thirst, vampire.thirst - 1);
    EXPECT_EQ(text_of(after[0].last_attacker), "Lucy");
    EXPECT_EQ(after[0].ammo_count, c.ammo_left);
    expect_told_once_and_no_message_left(dir, "lost", *spoils);
  }
}

// Lucy, challenged at her idle menu, has taken the fight up and is asked for her first
// turn when her door goes. The fight was on: Quincey's node sees her gone within two
// seconds and fights on against her record as stored, to her defeat, told once.
TEST(LiveFightEndToEnd, AChallengedSideWhoseDoorGoesAtItsFirstTurnIsFoughtOn) {
  struct Case {
    const char* name;
    bool hangs_up;  // else killed
    int exit_status;
  };
  for (const Case& c : {Case{"killed", false, 128 + SIGKILL}, Case{"hangs up", true, 1}}) {
    SCOPED_TRACE(c.name);
    GameDir dir;
    const PlayerRecord hunter = fighter("Quincey Morris", "Quincey", false);
    const PlayerRecord vampire = fighter("Lucy Westenra", "Lucy", true);
    seat_both(dir, hunter, vampire);
    DoorProcess lucy(dir, e2e::at_time(kWhen, e2e::with_args({"-N2"})));
    DoorProcess quincey(dir, e2e::at_time(kWhen, e2e::with_args({"-N1"})));
    ASSERT_TRUE(e2e::enter_main_menu(lucy));
    ASSERT_TRUE(e2e::enter_main_menu(quincey));
    ASSERT_TRUE(challenge(quincey, "Lucy"));
    ASSERT_TRUE(lucy.wait_for_output("Do you: A)ttack, F)lee, or S)ay something? "));
    ASSERT_TRUE(door_goes(lucy, c.hangs_up));
    ASSERT_TRUE(quincey.wait_for_output(
        "Your foe on node 2 is gone; you fight on against what they left behind.", 2.0));
    EXPECT_EQ(lucy.wait_exit(), c.exit_status);
    ASSERT_TRUE(strike(quincey));  // Lucy's record 20 -> 9; its bite, Quincey 9 -> 7
    ASSERT_TRUE(strike(quincey));  // it falls, biting back as it does: 7 -> 5
    ASSERT_TRUE(quincey.wait_for_output("More..."));
    const std::string won = strip_codes(quincey.raw_output());
    EXPECT_EQ(count_of(won, "did not respond"), 0) << won;
    const std::optional<Spoils> spoils = spoils_shown(won);
    ASSERT_TRUE(spoils) << won;
    EXPECT_EQ(numbers_after(won, "Their Hit Points: "), (std::vector<int>{20, 9}));
    EXPECT_EQ(numbers_after(won, "They inflict "), (std::vector<int>{2, 2}));
    quincey.type(" ");
    ASSERT_TRUE(quincey.wait_for_output("]> "));
    ASSERT_TRUE(quit_game(quincey));

    const std::vector<PlayerRecord> after = dir.players();
    ASSERT_EQ(after.size(), 2u);
    expect_spoils_moved(*spoils, hunter, after[0], vampire, after[1]);
    EXPECT_EQ(after[0].hit_points, hunter.hit_points - 2 - 2);
    EXPECT_EQ(after[0].ammo_count, hunter.ammo_count - 2);
    EXPECT_EQ(text_of(after[1].last_attacker), "Quincey");
    expect_told_once_and_no_message_left(dir, "won", *spoils);
  }
}

// A caller who hangs up while waiting for the foe's answer, keys typed meanwhile still
// unread, as a BBS hands the door the end of its input: the door ends and the node is free
// within a second.
TEST(LiveFightEndToEnd, ACallerWhoHangsUpWhileWaitingFreesTheNodeAtOnce) {
  GameDir dir;
  dir.write_players(
      {fighter("Quincey Morris", "Quincey", false), fighter("Lucy Westenra", "Lucy", true)});
  dir.seat_caller(1, "Quincey Morris");
  dir.seat_caller(2, "Lucy Westenra");
  DoorProcess lucy(dir, e2e::at_time(kWhen, e2e::with_args({"-N2"})));
  e2e::RunOptions options = e2e::at_time(kWhen, e2e::with_args({"-N1"}));
  options.clock_speed = 1;
  e2e::StdioDoor quincey(dir, options);
  ASSERT_TRUE(e2e::enter_main_menu(lucy));
  lucy.type("Y");  // at her character sheet she does not answer
  ASSERT_TRUE(lucy.wait_for_output("More..."));
  ASSERT_TRUE(e2e::enter_main_menu(quincey));
  ASSERT_TRUE(challenge(quincey, "Lucy"));
  quincey.type("x");
  quincey.pump(300);
  ASSERT_TRUE(dir.exists("NODE0001.DAT"));
  const auto hung_up = std::chrono::steady_clock::now();
  quincey.hang_up();
  EXPECT_EQ(quincey.wait_exit(1.0), 1);
  EXPECT_LT(std::chrono::steady_clock::now() - hung_up, std::chrono::seconds(1));
  EXPECT_FALSE(dir.exists("NODE0001.DAT"));
}

// Lucy stays silent at her turn until her own door sends her back for idling; Quincey's
// wait for her is not idling of his: he is neither warned nor sent back, and fights on
// against her record before his own limit would have come. Both doors' clocks run ten
// times faster here, with a limit of 40 seconds on both nodes.
TEST(LiveFightEndToEnd, ASilentFoeIsGivenUpWhileTheOneWaitingIsNotIdle) {
  GameDir dir;
  PlayerRecord vampire = fighter("Lucy Westenra", "Lucy", true);
  vampire.hit_points = vampire.max_hit_points = 40;
  dir.write_players({fighter("Quincey Morris", "Quincey", false), vampire});
  dir.seat_caller(1, "Quincey Morris");
  dir.seat_caller(2, "Lucy Westenra");
  for (int node : {1, 2}) {
    dir.write_config(node, {"BBSDir bbs" + std::to_string(node), "SystemName The Rainy City",
                            "InactivityTimeout 40"});
  }
  const auto fast = [](const char* node) {
    e2e::RunOptions options = e2e::at_time(kWhen, e2e::with_args({node}));
    options.clock_speed = 10;
    return options;
  };
  DoorProcess lucy(dir, fast("-N2"));
  DoorProcess quincey(dir, fast("-N1"));
  ASSERT_TRUE(e2e::enter_main_menu(lucy));
  ASSERT_TRUE(e2e::enter_main_menu(quincey));
  ASSERT_TRUE(challenge(quincey, "Lucy"));
  ASSERT_TRUE(lucy.wait_for_output("on node 1 challenges you to mortal combat!"));
  ASSERT_TRUE(strike(lucy));
  ASSERT_TRUE(strike(quincey));

  ASSERT_TRUE(lucy.wait_for_output("No key pressed for too long."));
  EXPECT_EQ(lucy.wait_exit(), 4);
  ASSERT_TRUE(quincey.wait_for_output(
      "Your foe on node 2 is gone; you fight on against what they left behind."));
  ASSERT_TRUE(quincey.wait_for_output("[Attack] "));
  // A dot a second of his door's clock: he waited past the point where his own limit
  // would have warned him, and was let go at about hers, not at the end of a full wait.
  const std::string seen = strip_codes(quincey.raw_output());
  const auto gone = seen.find("Your foe on node 2 is gone");
  const auto wait = seen.rfind("Waiting for response...", gone) + 23;
  const int seconds = count_of(seen.substr(wait, gone - wait), ".");
  EXPECT_GE(seconds, 30);
  EXPECT_LE(seconds, 45);
  EXPECT_EQ(count_of(quincey.raw_output(), "Are you still there?"), 0);
  EXPECT_EQ(count_of(quincey.raw_output(), "No key pressed for too long."), 0);
  EXPECT_TRUE(quincey.running());
}

}  // namespace
