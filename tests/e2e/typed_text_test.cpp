// A caller's own text (the BBS name, a handle) holds backquotes and at-signs: it is shown
// as typed wherever it is printed, and the game's colours around it stay as they were.
#include <gtest/gtest.h>

#include <string>

#include "e2e/support/door_process.h"
#include "e2e/support/game_dir.h"
#include "e2e/support/scenes.h"
#include "players/player_record.h"

namespace {

using e2e::DoorProcess;
using e2e::DoorSys;
using e2e::GameDir;

constexpr const char* kHandle = "Van `Helsing@";

// The row of the screen that holds text; -1 when none does.
int row_with(const DoorProcess& door, const std::string& text) {
  for (int r = 0; r < door.screen().rows(); ++r) {
    if (door.row(r).find(text) != std::string::npos) return r;
  }
  return -1;
}

TEST(TypedText, HandleWithMarkupShowsAsTypedOnEveryScreen) {
  GameDir dir;
  dir.write_config(1, {"SystemName The `Rainy@ City"});
  DoorSys caller;
  caller.caller_name = "Abraham `Van@ Helsing";
  dir.write_door_sys(caller);
  DoorProcess door(dir, e2e::with_args({"-N1"}));
  ASSERT_TRUE(e2e::reach_title_menu(door));
  door.type("E");
  ASSERT_TRUE(door.wait_for_output("More..."));  // a new game: the file is made afresh
  door.type(" ");
  ASSERT_TRUE(door.wait_for("User Name/Handle: Abraham `Van@ Helsing"));
  ASSERT_TRUE(door.wait_for_output("Please enter a handle to use in the game: "));
  door.type(std::string(kHandle) + "\r");

  // The confirmation line, in its own colours around the handle.
  ASSERT_TRUE(door.wait_for("Is Van `Helsing@ correct? (Y/N)"));
  const int r = row_with(door, "Is Van `Helsing@ correct? (Y/N)");
  ASSERT_GE(r, 0);
  const int at = static_cast<int>(door.row(r).find("Is "));
  EXPECT_EQ(door.cell_colour(r, at).pc_attribute(), 7);        // Is, grey
  EXPECT_EQ(door.cell_colour(r, at + 3).pc_attribute(), 15);   // the handle, bright grey
  EXPECT_EQ(door.cell_colour(r, at + 15).pc_attribute(), 15);  // its @
  EXPECT_EQ(door.cell_colour(r, at + 17).pc_attribute(), 7);   // correct?, grey again
  door.type("y");
  ASSERT_TRUE(door.wait_for("What gender is your character? (M/F):"));
  door.type("f");
  ASSERT_TRUE(e2e::become_a_vampire(door));
  ASSERT_TRUE(door.wait_for_output("moves left ]["));

  // The character sheet and the player list, each on a screen of its own.
  door.type("Y");
  ASSERT_TRUE(door.wait_for("Name: Van `Helsing@"));
  ASSERT_TRUE(door.wait_for("Sex: F"));
  ASSERT_TRUE(door.wait_for_output("More..."));
  door.type(" ");
  door.type("P");
  ASSERT_TRUE(door.wait_for_output("More..."));
  const int listed = row_with(door, kHandle);
  ASSERT_GE(listed, 0) << door.screen_text();
  const std::string row = door.row(listed);
  EXPECT_NE(row.find("            Van `Helsing@  F     1         100  On Node 1"),
            std::string::npos)
      << row;
  door.type(" ");

  ASSERT_TRUE(door.wait_for_output("moves left ]["));
  door.type("QY");
  ASSERT_TRUE(door.wait_for("Press Any Key to Return to The `Rainy@ City..."));
  ASSERT_TRUE(e2e::return_to_bbs(door));
  EXPECT_EQ(door.wait_exit(), 0);
  EXPECT_EQ(text_of(dir.players().at(0).handle), kHandle);
}

}  // namespace
