// A day at the main menu on the real binary: the menu file, the sheet, expert mode,
// a paid visit and the quit, then the record as the title menu saved it.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "e2e/support/door_process.h"
#include "e2e/support/game_dir.h"
#include "output/screen_helpers.h"
#include "players/player_record.h"

namespace {

PlayerRecord sysop_hunter() {
  PlayerRecord p;
  set_text(p.bbs_name, "Abraham Van Helsing");
  set_text(p.handle, "Nightshade");
  p.sex = 'M';
  set_text(p.last_played,
           stamp_of(std::time(nullptr)));  // played today already: no new day, moves kept
  set_text(p.birth_date, "02-07-72");
  set_text(p.last_attacker, "~");
  p.level = 1;
  p.plays_today = 1;
  p.hit_points = p.max_hit_points = 45;
  p.moves = 10;
  p.max_moves = 25;
  p.strength = p.intelligence = p.wisdom = p.dexterity = p.constitution = p.charisma = 10;
  p.willpower = p.humanity = 10;
  p.faith = 5;
  p.ingenuity = 5;
  p.bank = 120;
  p.on_hand = 20;
  return p;
}

TEST(MainMenuEndToEnd, SheetExpertModeAPaidVisitAndQuit) {
  e2e::GameDir dir;
  dir.write_local_config(1);
  dir.write_players({sysop_hunter()});
  e2e::DoorProcess door(dir, e2e::with_args({"-N1"}));
  ASSERT_TRUE(door.wait_for_output("More..."));  // the intro
  door.type(" ");
  ASSERT_TRUE(door.wait_for_output("What do you want to do"));
  door.type("e");
  ASSERT_TRUE(door.wait_for("Seek the Deuteronomy Ririzi"));  // MENU1 on the screen
  ASSERT_TRUE(door.wait_for_output("[ 10 moves left ]"));
  ASSERT_TRUE(door.wait_for_output("[$HECNWFGLSTYPQXOK?]> "));

  door.type("y");
  ASSERT_TRUE(door.wait_for("Name: Nightshade"));
  ASSERT_TRUE(door.wait_for_output("More..."));
  door.type(" ");
  ASSERT_TRUE(door.wait_for_output("[$HECNWFGLSTYPQXOK?]> "));
  door.type("c");  // the church: charged when it returns
  ASSERT_TRUE(door.wait_for_output("[ 9 moves left ]"));
  door.type("x");
  ASSERT_TRUE(door.wait_for_output("[$HECNWFGLSTYPQXOK?]> "));
  door.type("?");
  ASSERT_TRUE(door.wait_for_output("Seek the Deuteronomy Ririzi"));
  door.type("q");
  ASSERT_TRUE(door.wait_for_output("Are you sure you want to QUIT? (Y/N) "));
  door.type("y");  // the title menu saves and ends the visit
  ASSERT_TRUE(door.wait_for_output("Press Any Key"));
  door.type(" ");
  EXPECT_EQ(door.wait_exit(), 0);

  const std::string file = dir.read("NOCTRA.PLR");
  ASSERT_EQ(file.size(), kPlayerRecordSize);
  const PlayerRecord saved = decode_player(reinterpret_cast<const unsigned char*>(file.data()));
  EXPECT_EQ(saved.moves, 9);
  EXPECT_EQ(std::string(text_of(saved.handle)), "Nightshade");
}

}  // namespace

namespace {

// Cursor and function keys come as ESC [ ... or ESC O x in one write, as a terminal sends
// them. At a More prompt the whole key is used up: its letters answer no later question.
TEST(MainMenuEndToEnd, CursorKeysAtMorePromptsAnswerNothing) {
  e2e::GameDir dir;
  dir.write_local_config(1);
  dir.write_players({sysop_hunter()});
  e2e::DoorProcess door(dir, e2e::with_args({"-N1"}));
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
