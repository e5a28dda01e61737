// Two real nodes fight live: a hunter on node 1 follows a vampire playing on node 2, who
// answers from the main menu; they trade strikes to a fall, and the player file then
// holds what both screens told.
#include <gtest/gtest.h>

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

TEST(LiveFightEndToEnd, BothRecordsMatchWhatBothScreensShowed) {
  GameDir dir;
  const PlayerRecord hunter = fighter("Quincey Morris", "Quincey", false);
  const PlayerRecord vampire = fighter("Lucy Westenra", "Lucy", true);
  dir.write_players({hunter, vampire});
  dir.seat_caller(1, "Quincey Morris");
  dir.seat_caller(2, "Lucy Westenra");

  const char* when = "@2025-12-22 21:00:00";
  DoorProcess lucy(dir, e2e::at_time(when, e2e::with_args({"-N2"})));
  ASSERT_TRUE(e2e::enter_main_menu(lucy));
  DoorProcess quincey(dir, e2e::at_time(when, e2e::with_args({"-N1"})));
  ASSERT_TRUE(e2e::enter_main_menu(quincey));

  quincey.type("F");
  ASSERT_TRUE(quincey.wait_for_output("Who do you want to follow?: "));
  quincey.type("Lucy\r");
  ASSERT_TRUE(quincey.wait_for_output("(Y/N) "));
  quincey.type("Y");
  ASSERT_TRUE(quincey.wait_for_output("Waiting for response..."));
  ASSERT_TRUE(dir.exists("FITE0002.DAT"));
  // Lucy's next pass of the menu finds the challenge; she acts first.
  lucy.type("\r");
  ASSERT_TRUE(lucy.wait_for_output("on node 1 challenges you to mortal combat!"));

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
  std::smatch gain;
  ASSERT_TRUE(std::regex_search(won, gain,
                                std::regex("You survive and gain (\\d+) experience\\.\n\r"
                                           "Going through their pockets, you find \\$(\\d+)\\.")))
      << won;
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
  quincey.type("QY");
  ASSERT_TRUE(e2e::return_to_bbs(quincey));
  EXPECT_EQ(quincey.wait_exit(), 0);

  const std::vector<PlayerRecord> after = dir.players();
  ASSERT_EQ(after.size(), 2u);
  const int gained = std::stoi(gain[1]);
  const long found = std::stol(gain[2]);
  EXPECT_EQ(gained, vampire.experience / 10);
  EXPECT_EQ(found, vampire.on_hand);
  EXPECT_EQ(after[0].experience, hunter.experience + gained);
  EXPECT_EQ(after[1].experience, vampire.experience - gained);
  EXPECT_EQ(after[0].on_hand, hunter.on_hand + found);
  EXPECT_EQ(after[1].on_hand, 0);
  EXPECT_EQ(after[0].hit_points, quincey_hit_points);
  EXPECT_EQ(after[1].hit_points, 0);
  EXPECT_EQ(after[0].faith, hunter.faith + 1);
  EXPECT_EQ(after[1].thirst, vampire.thirst + 1);
  EXPECT_EQ(after[0].ammo_count, hunter.ammo_count - 2);
  EXPECT_EQ(after[0].moves, hunter.max_moves - 1);
  EXPECT_FALSE(dir.exists("FITE0001.DAT"));
  EXPECT_FALSE(dir.exists("FITE0002.DAT"));
}

}  // namespace
