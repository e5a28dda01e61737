// Another door run from (O)ther places on the real binary: it talks to the caller on the
// door's own line, and the caller comes back to the list with the move spent.
#include <gtest/gtest.h>

#include "e2e/support/door_process.h"
#include "e2e/support/game_dir.h"
#include "e2e/support/scenes.h"
#include "support/make_player.h"

namespace {

TEST(OtherPlacesEndToEnd, TheOtherDoorTalksToTheCallerOnTheSameLine) {
  e2e::GameDir dir;
  dir.write_config(2, {"SystemName The Rainy City"});
  e2e::DoorSys caller;
  caller.node = 2;
  dir.write_door_sys(caller);
  PlayerRecord mina = make_player(caller.caller_name, "Mina");  // played on the day below
  mina.moves = 7;
  dir.write_players({mina});
  dir.write("lodge.sh",
            "#!/bin/sh\nprintf 'Lodge on %s. Password? ' \"$1\"\nread word\n"
            "printf 'Welcome, %s.\\r\\n' \"$word\"\n");
  std::filesystem::permissions(dir.path("lodge.sh"), std::filesystem::perms::owner_all);
  dir.write("3RDPARTY.DAT", "; the sysop's doors\r\n0\r\nThe Hunters' Lodge\r\nlodge.sh\r\n");

  e2e::StdioDoor door(dir, e2e::at_time("@2025-12-22 21:00:00", e2e::with_args({"-N2"})));
  ASSERT_TRUE(e2e::enter_main_menu(door));
  EXPECT_NE(door.raw_output().find("[ 7 moves left ]"), std::string::npos);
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
  ASSERT_TRUE(e2e::return_to_bbs(door));
  EXPECT_EQ(door.wait_exit(), 0);
}

}  // namespace
