// Another door run from (O)ther places on the real binary: it talks to the caller on the
// door's own line, and the caller comes back to the list with the move spent.
#include <gtest/gtest.h>

#include <ctime>

#include "e2e/support/door_process.h"
#include "e2e/support/game_dir.h"
#include "output/screen_helpers.h"
#include "players/player_record.h"

namespace {

TEST(OtherPlacesEndToEnd, TheOtherDoorTalksToTheCallerOnTheSameLine) {
  e2e::GameDir dir;
  dir.write_config(2, {"SystemName The Rainy City"});
  e2e::DoorSys caller;
  caller.node = 2;
  dir.write_door_sys(caller);
  PlayerRecord mina;
  set_text(mina.bbs_name, caller.caller_name);
  set_text(mina.handle, "Mina");
  mina.sex = 'F';
  set_text(mina.last_played, stamp_of(std::time(nullptr)));  // no new day: moves stay
  set_text(mina.birth_date, caller.birth_date);
  set_text(mina.last_attacker, "~");
  mina.level = 1;
  mina.plays_today = 1;
  mina.hit_points = mina.max_hit_points = 45;
  mina.moves = 7;
  mina.max_moves = 25;
  dir.write_players({mina});
  dir.write("lodge.sh",
            "#!/bin/sh\nprintf 'Lodge on %s. Password? ' \"$1\"\nread word\n"
            "printf 'Welcome, %s.\\r\\n' \"$word\"\n");
  std::filesystem::permissions(dir.path("lodge.sh"), std::filesystem::perms::owner_all);
  dir.write("3RDPARTY.DAT", "; the sysop's doors\r\n0\r\nThe Hunters' Lodge\r\nlodge.sh\r\n");

  e2e::StdioDoor door(dir, e2e::with_args({"-N2"}));
  ASSERT_TRUE(door.wait_for_output("More..."));
  door.type(" ");
  ASSERT_TRUE(door.wait_for_output("What do you want to do"));
  door.type("E");
  ASSERT_TRUE(door.wait_for_output("[ 7 moves left ]"));
  door.type("O");
  ASSERT_TRUE(door.wait_for_output(" 1) The Hunters' Lodge\n\r\n\rWhere do you want to go? "));
  door.type("1\r");
  ASSERT_TRUE(door.wait_for_output("Lodge on -N2. Password? "));
  EXPECT_EQ(dir.players().at(0).moves, 6) << "spent and saved before the door ran";
  door.type("garlic\n");  // a pipe, not a terminal: the script reads up to a line feed
  ASSERT_TRUE(door.wait_for_output("Welcome, garlic.\r\n"));
  ASSERT_TRUE(door.wait_for_output("Where do you want to go? "));
  door.type("0\r");
  ASSERT_TRUE(door.wait_for_output("[ 6 moves left ]"));
  door.type("QY");
  ASSERT_TRUE(door.wait_for_output("Press Any Key to Return to "));
  door.type(" ");
  EXPECT_EQ(door.wait_exit(), 0);
}

}  // namespace
