// A new caller from the BBS creates a character through the whole setup and the
// prologue, and finds it in the player file.
#include <gtest/gtest.h>

#include <string>

#include "e2e/support/door_process.h"
#include "e2e/support/game_dir.h"
#include "e2e/support/scenes.h"
#include "players/player_record.h"

namespace {

using e2e::DoorSys;
using e2e::GameDir;
using e2e::StdioDoor;

TEST(NewCharacter, BbsCallerBecomesAVampireAndIsSavedAtSlotZero) {
  GameDir dir;
  dir.write_config(1, {"SystemName The Rainy City"});
  DoorSys caller;
  caller.caller_name = "Lucy Westenra";
  caller.birth_date = "05-12-70";
  dir.write_door_sys(caller);
  StdioDoor door(dir, e2e::with_args({"-N1"}));

  ASSERT_TRUE(e2e::reach_title_menu(door));
  door.type("E");
  // The first caller of a new game finds no player file; it is made afresh.
  ASSERT_TRUE(door.wait_for_output("Player Data File Not Found -- Resetting game."));
  ASSERT_TRUE(door.wait_for_output("More..."));
  door.type(" ");
  ASSERT_TRUE(door.wait_for_output("User Name/Handle: "));
  ASSERT_TRUE(door.wait_for_output("Lucy Westenra\n\r"));
  ASSERT_TRUE(door.wait_for_output("Please enter a handle to use in the game: "));
  door.type("Lucy\r");
  ASSERT_TRUE(door.wait_for_output("correct? (Y/N) "));
  door.type("y");
  ASSERT_TRUE(door.wait_for_output("What gender is your character? (M/F): "));
  door.type("f");
  // The drop file's birth date makes her an adult: no questions, the menu at once.
  ASSERT_TRUE(door.wait_for_output("years old."));
  ASSERT_TRUE(e2e::become_a_vampire(door));

  // The entry saves the record before the main menu; leave as a caller would.
  door.pump(1500);
  door.hang_up();
  door.wait_exit();
  EXPECT_EQ(door.raw_output().find("Records update"), std::string::npos);

  const std::string bytes = dir.read("NOCTRA.PLR");
  ASSERT_GE(bytes.size(), kPlayerRecordSize);
  const PlayerRecord me = decode_player(reinterpret_cast<const unsigned char*>(bytes.data()));
  EXPECT_EQ(text_of(me.bbs_name), "Lucy Westenra");
  EXPECT_EQ(text_of(me.handle), "Lucy");
  EXPECT_EQ(me.sex, 'F');
  EXPECT_EQ(text_of(me.birth_date), "05-12-70");
  EXPECT_EQ(me.language_level, 1);
  EXPECT_EQ(me.is_vampire, 1);
  EXPECT_EQ(me.experience, 100);
  EXPECT_EQ(me.humanity, 9);
  EXPECT_EQ(me.thirst, 5);
  EXPECT_EQ(me.faith, 0);
  EXPECT_GE(me.bank, 200);
  EXPECT_LE(me.bank, 300);
  EXPECT_GE(me.on_hand, 10);
  EXPECT_LE(me.on_hand, 42);
  EXPECT_EQ(me.level, 1);
  EXPECT_EQ(me.hit_points, me.max_hit_points);
  EXPECT_EQ(me.moves, 25);
  EXPECT_EQ(text_of(me.last_attacker), "~");
}

}  // namespace
