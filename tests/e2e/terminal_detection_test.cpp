// A remote caller's terminal is asked what it shows before the intro: here the
// terminal emulator answers the cursor query itself, as a caller's ANSI terminal does.
#include <gtest/gtest.h>

#include "e2e/support/door_process.h"
#include "e2e/support/game_dir.h"

namespace {

TEST(TerminalDetection, AnAnsiTerminalOnAPseudoTerminalIsSettledAsAnsi) {
  e2e::GameDir dir;
  dir.write_config(1, {"SystemName The Rainy City"});
  e2e::DoorSys caller;
  caller.graphics = "NG";  // the drop file says plain text; the terminal knows better
  caller.ansi = false;
  dir.write_door_sys(caller);
  e2e::RunOptions options = e2e::with_args({"-N1"});
  options.clock_speed = 10;
  options.utf8 = false;
  e2e::DoorProcess door(dir, options);
  ASSERT_TRUE(door.wait_for_output("Attempting to detect RIP graphics...\n\r\x1b[6n\r    \r"));
  ASSERT_TRUE(door.wait_for_output("$RIPVER$"));
  ASSERT_TRUE(door.wait_for_output("\x1b[!"));
  ASSERT_TRUE(door.wait_for_output("Attempting to detect ANSI...\n\r\x1b[6n"));
  // Both cursor queries were answered: ANSI from the kit's, then from the game's own.
  ASSERT_TRUE(door.wait_for_output("\x0c\x1b[2J\x1b[H\x1b[0;37;40m\x1b[1mANSI detected!\n\r"));
  // The intro in its ANSI variant, in colour on the caller's screen.
  ASSERT_TRUE(door.wait_for_output("More..."));
  EXPECT_NE(door.raw_output().find(dir.read("INTRO.ANS").substr(0, 40)), std::string::npos);
  EXPECT_EQ(door.raw_output().find("ASCII accepted"), std::string::npos);
  door.type(" ");
  ASSERT_TRUE(door.wait_for("Running on Node 1"));
  door.type("qy ");
  EXPECT_EQ(door.wait_exit(), 0);
}

}  // namespace
