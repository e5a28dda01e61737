// A walk in the streets on the real program, from the title menu to the way back, with
// the clock fixed so the fight replays; the saved record must match what was shown.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "e2e/support/door_process.h"
#include "e2e/support/game_dir.h"
#include "e2e/support/scenes.h"
#include "players/player_record.h"
#include "support/make_player.h"
#include "support/text_checks.h"

namespace {

using e2e::DoorProcess;
using e2e::GameDir;
using ::testing::HasSubstr;

constexpr const char* kSysop = "Abraham Van Helsing";

// A strong hunter whose last visit was the day before the fixed clock: a new day.
PlayerRecord sysops_hunter() {
  PlayerRecord r = make_player(kSysop, "Abe");
  set_text(r.last_played, "12-21-125");
  r.experience = 120;
  r.hit_points = r.max_hit_points = 250;
  r.weapon = 5;
  r.ammo = 3;
  r.ammo_count = 30;
  r.strength = r.intelligence = r.wisdom = r.dexterity = r.constitution = r.charisma = 14;
  r.faith = 9;
  r.ingenuity = (2 * 14 + 14 + 10) / 7;
  r.bank = 100;
  r.on_hand = 25;
  return r;
}

TEST(StreetFightEndToEnd, TheSavedRecordMatchesTheFightShown) {
  GameDir dir;
  dir.write_local_config(1);
  const PlayerRecord before = sysops_hunter();
  dir.write_players({before});

  DoorProcess door(dir, e2e::at_time("@2025-12-22 21:00:00", e2e::with_args({"-N1"})));
  ASSERT_TRUE(e2e::enter_main_menu(door));
  door.type("w");
  ASSERT_TRUE(door.wait_for_output("You casually walk down the dimly lit streets"));

  // Attack at every question until one side falls.
  int asked = 0;
  for (int rounds = 0; rounds < 200; ++rounds) {
    const std::string& out = door.raw_output();
    if (out.find("You survive the battle") != std::string::npos ||
        out.find("You have been left for dead.") != std::string::npos) {
      break;
    }
    if (count_of(out, "[Attack] ") > asked) {
      ++asked;
      door.type("a");
    }
    door.pump(100);
  }
  door.pump(300);
  const std::string out = door.raw_output();
  std::smatch won;
  // Line ends on the console may come with the terminal's own codes between them.
  const std::regex victory(
      "You survive the battle and gain (\\d+) experience\\.\\s*"
      "Going through their pockets, you find \\$(\\d+)\\.");
  if (std::regex_search(out, won, victory)) {
    ASSERT_TRUE(door.wait_for_output("More..."));
    door.type(" ");
    ASSERT_TRUE(door.wait_for_output("moves left ]"));
    door.type("q");
    ASSERT_TRUE(door.wait_for_output("Are you sure you want to QUIT? (Y/N)"));
    door.type("y");
  } else {
    ASSERT_THAT(out, HasSubstr("You have been left for dead."));
  }
  ASSERT_TRUE(e2e::return_to_bbs(door));
  EXPECT_EQ(door.wait_exit(), 0);

  std::string file = dir.read("NOCTRA.PLR");
  ASSERT_EQ(file.size(), kPlayerRecordSize);
  PlayerRecord after = decode_player(reinterpret_cast<const unsigned char*>(file.data()));
  if (!won.empty()) {
    EXPECT_EQ(after.experience, before.experience + std::stoi(won[1]));
    EXPECT_EQ(after.on_hand, before.on_hand + std::stol(won[2]));
    EXPECT_EQ(after.faith, before.faith + 1);
    EXPECT_GE(after.hit_points, 1);
    EXPECT_EQ(after.moves, before.max_moves - 1);  // a new day's moves, less the walk
  } else {
    EXPECT_EQ(after.experience, before.experience - before.experience / 10);
    EXPECT_EQ(after.on_hand, 0);
    EXPECT_EQ(after.hit_points, 0);
    EXPECT_EQ(after.faith, before.faith - 1);
  }
  // Shots are spent only on hits, and the count was saved with the outcome.
  const int hits = count_of(out, "You inflict ");
  EXPECT_EQ(after.ammo_count, before.ammo_count - hits);
}

}  // namespace
