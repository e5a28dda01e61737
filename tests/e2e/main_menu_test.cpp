// A day at the main menu on the real binary: the menu file, the sheet, expert mode,
// a paid visit and the quit, then the record as the title menu saved it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/support/door_process.h"
#include "e2e/support/game_dir.h"
#include "e2e/support/scenes.h"
#include "players/player_record.h"
#include "support/make_player.h"

namespace {

using ::testing::HasSubstr;

// The sysop's hunter, who has played today already: no new day, the moves kept.
PlayerRecord sysop_with_ten_moves() {
  PlayerRecord sysop = make_player("Abraham Van Helsing", "Nightshade");
  set_text(sysop.last_played, "12-22-125");
  sysop.moves = 10;
  return sysop;
}

TEST(MainMenuEndToEnd, SheetExpertModeAPaidVisitAndQuit) {
  e2e::GameDir dir;
  dir.write_local_config(1);
  dir.write_players({sysop_with_ten_moves()});
  e2e::DoorProcess door(dir, e2e::at_time("@2025-12-22 21:00:00", e2e::with_args({"-N1"})));
  ASSERT_TRUE(e2e::enter_main_menu(door));
  ASSERT_TRUE(door.wait_for("Seek the Deuteronomy Ririzi"));  // MENU1 on the screen
  EXPECT_THAT(door.raw_output(), HasSubstr("[ 10 moves left ]"));
  EXPECT_THAT(door.raw_output(), HasSubstr("[$HECNWFGLSTYPQXOK?]> "));

  door.type("y");
  ASSERT_TRUE(door.wait_for("Name: Nightshade"));
  ASSERT_TRUE(door.wait_for_output("More..."));
  door.type(" ");
  ASSERT_TRUE(door.wait_for_output("[$HECNWFGLSTYPQXOK?]> "));
  door.type("c");  // the church: charged when it returns
  ASSERT_TRUE(door.wait_for_output("Will you tithe 10% of your income ($14) "));
  door.type("n");
  ASSERT_TRUE(door.wait_for_output("The priest is unsympathetic to your lack of charity."));
  ASSERT_TRUE(door.wait_for_output("More..."));
  door.type(" ");
  ASSERT_TRUE(door.wait_for_output("[ 9 moves left ]"));
  door.type("x");
  ASSERT_TRUE(door.wait_for_output("[$HECNWFGLSTYPQXOK?]> "));
  door.type("?");
  ASSERT_TRUE(door.wait_for_output("Seek the Deuteronomy Ririzi"));
  door.type("q");
  ASSERT_TRUE(door.wait_for_output("Are you sure you want to QUIT? (Y/N) "));
  door.type("y");  // the title menu saves and ends the visit
  ASSERT_TRUE(e2e::return_to_bbs(door));
  EXPECT_EQ(door.wait_exit(), 0);

  const std::vector<PlayerRecord> saved = dir.players();
  ASSERT_EQ(dir.read("NOCTRA.PLR").size(), kPlayerRecordSize);
  EXPECT_EQ(saved[0].moves, 9);
  EXPECT_EQ(std::string(text_of(saved[0].handle)), "Nightshade");
}

// A save the disk refuses ends the visit with the game's line, the failure in the log
// and an errorlevel that tells the BBS it was no ordinary end.
TEST(MainMenuEndToEnd, AFailedSaveEndsWithTheFileErrorsErrorlevel) {
  e2e::GameDir dir;
  dir.write_local_config(1);
  dir.write_players({sysop_with_ten_moves()});
  e2e::DoorProcess door(dir, e2e::at_time("@2025-12-22 21:00:00", e2e::with_args({"-N1"})));
  ASSERT_TRUE(e2e::enter_main_menu(door));
  // What stands where the player file was cannot be opened for writing.
  dir.remove("NOCTRA.PLR");
  std::filesystem::create_directory(dir.path("NOCTRA.PLR"));
  door.type("q");
  ASSERT_TRUE(door.wait_for_output("Are you sure you want to QUIT? (Y/N) "));
  door.type("y");
  ASSERT_TRUE(door.wait_for_output("Player Data File Not Found -- Inform SysOp"));
  ASSERT_TRUE(e2e::return_to_bbs(door));
  EXPECT_EQ(door.wait_exit(), 10);
  const std::string log = dir.read("DOOR.LOG");
  EXPECT_THAT(log, HasSubstr("file error: open NOCTRA.PLR: Is a directory"));
  EXPECT_THAT(log, HasSubstr("exit (file error), errorlevel 10"));
  EXPECT_FALSE(dir.exists("NOCTRA.PLX"));
}

// Cursor and function keys come as ESC [ ... or ESC O x in one write, as a terminal sends
// them. At a More prompt the whole key is used up: its letters answer no later question.
TEST(MainMenuEndToEnd, CursorKeysAtMorePromptsAnswerNothing) {
  e2e::GameDir dir;
  dir.write_local_config(1);
  dir.write_players({sysop_with_ten_moves()});
  e2e::DoorProcess door(dir, e2e::at_time("@2025-12-22 21:00:00", e2e::with_args({"-N1"})));
  ASSERT_TRUE(door.wait_for_output("More..."));  // the intro
  door.type("\x1b[D");                           // left arrow: its D is Documentation
  ASSERT_TRUE(door.wait_for_output("What do you want to do"));
  door.type("e");
  ASSERT_TRUE(door.wait_for_output("[$HECNWFGLSTYPQXOK?]> "));
  door.type("y");
  ASSERT_TRUE(door.wait_for("Name: Nightshade"));
  ASSERT_TRUE(door.wait_for_output("More..."));
  door.type("\x1b[C");  // right arrow: its C is the church, a move
  ASSERT_TRUE(door.wait_for_output("[$HECNWFGLSTYPQXOK?]> "));
  door.type("y");
  ASSERT_TRUE(door.wait_for_output("More..."));
  door.type("\x1bOP");  // F1 in application mode: O is the other places, P the list
  ASSERT_TRUE(door.wait_for_output("[$HECNWFGLSTYPQXOK?]> "));
  door.type("q");
  ASSERT_TRUE(door.wait_for_output("Are you sure you want to QUIT? (Y/N) "));
  door.type("y");
  ASSERT_TRUE(door.wait_for_output("Press Any Key"));
  door.type("\x1b[A");
  EXPECT_EQ(door.wait_exit(), 0);

  EXPECT_EQ(door.raw_output().find(dir.read("ONLINE.DOC").substr(0, 40)), std::string::npos);
  const std::vector<PlayerRecord> saved = dir.players();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].moves, 10);
}

}  // namespace
