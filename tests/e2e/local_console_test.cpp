// The sysop's own terminal at the size most terminal windows open with, 80x24: the
// status line never takes one of the game's rows, and moves when the window grows.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "e2e/support/door_process.h"
#include "e2e/support/game_dir.h"
#include "e2e/support/scenes.h"
#include "players/player_record.h"

namespace {

// The end of the status line in the style of a local call; nothing the game prints
// holds it.
constexpr std::string_view kStatusEnd = " min NOCTRA: Sanguelle v1.6";

// Every time the status line was sent, it was the window title's text (OSC 2, ended
// by BEL), never text for the screen.
::testing::AssertionResult status_only_in_the_title(const std::string& raw) {
  int titles = 0;
  for (auto at = raw.find(kStatusEnd); at != std::string::npos; at = raw.find(kStatusEnd, at + 1)) {
    const auto opened = raw.rfind("\x1b]2;", at);
    const auto ended = raw.rfind('\x07', at);
    if (opened == std::string::npos || (ended != std::string::npos && ended > opened)) {
      return ::testing::AssertionFailure()
             << "status text for the screen: ..." << raw.substr(at > 80 ? at - 80 : 0, 120);
    }
    ++titles;
  }
  if (titles == 0) return ::testing::AssertionFailure() << "the status line was never sent";
  return ::testing::AssertionSuccess();
}

// The question is on the screen, on its last line of text, not hidden below it.
::testing::AssertionResult asked_on_the_last_row(const e2e::DoorProcess& door,
                                                 std::string_view question) {
  const std::string screen = door.screen_text();
  const std::string last = screen.substr(screen.rfind('\n') + 1);
  if (last.find(question) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\"" << question << "\" not on the last row:\n" << screen;
}

TEST(LocalConsole, ATwentyFourRowTerminalKeepsEveryRowForTheGame) {
  e2e::GameDir dir;
  dir.write_local_config(1);
  e2e::RunOptions options = e2e::at_time("@2025-12-22 21:00:00", e2e::with_args({"-N1"}));
  options.rows = 24;
  e2e::DoorProcess door(dir, options);
  ASSERT_TRUE(e2e::reach_title_menu(door));
  door.type("E");
  ASSERT_TRUE(door.wait_for_output("More..."));  // a new game: the player file is made
  door.type(" ");
  ASSERT_TRUE(door.wait_for_output("Please enter a handle to use in the game: "));
  door.type("Nightshade\r");
  ASSERT_TRUE(door.wait_for_output("correct? (Y/N) "));
  door.type("y");
  ASSERT_TRUE(door.wait_for_output("What gender is your character? (M/F): "));
  door.type("f");
  ASSERT_TRUE(door.wait_for_output("Enter the month (1-12): "));
  door.type("3\r14\r1980\r");
  ASSERT_TRUE(door.wait_for_output("Is 03-14-80 correct? (Y/N) "));
  door.type("Y");
  ASSERT_TRUE(door.wait_for("P)rude - G rating          - If you offend easily, choose this"));
  ASSERT_TRUE(e2e::become_a_vampire(door));
  ASSERT_TRUE(door.wait_for_output("]> "));

  door.type("$");
  ASSERT_TRUE(door.wait_for_output("Which do you choose? "));
  door.pump(1200);  // a status line drawn meanwhile would land on the screen now
  EXPECT_TRUE(asked_on_the_last_row(door, "Which do you choose?"));
  EXPECT_EQ(door.screen().title().find("Abraham Van Helsing"), 0u) << door.screen().title();
  EXPECT_NE(door.screen().title().find(kStatusEnd), std::string::npos);
  EXPECT_TRUE(status_only_in_the_title(door.raw_output()));
  door.type("q");
  ASSERT_TRUE(door.wait_for_output("]> "));

  // Dragged to 25 rows, the status line takes row 25 again, below the game's rows.
  door.resize(25, 80);
  ASSERT_TRUE(door.wait_for(kStatusEnd));
  EXPECT_NE(door.row(24).find(kStatusEnd), std::string::npos) << door.screen_text();
  door.type("q");
  ASSERT_TRUE(door.wait_for_output("Are you sure you want to QUIT? (Y/N) "));
  door.type("y");
  ASSERT_TRUE(e2e::return_to_bbs(door));
  EXPECT_EQ(door.wait_exit(), 0);

  const std::vector<PlayerRecord> saved = dir.players();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(text_of(saved[0].birth_date), "03-14-80");
}

}  // namespace
