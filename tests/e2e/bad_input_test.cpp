// Malformed input as a sysop's board hands it to the door: each row is one bad file, the
// words the sysop or caller is shown, and the check that no player was lost.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "e2e/support/door_process.h"
#include "e2e/support/game_dir.h"
#include "e2e/support/scenes.h"
#include "support/make_player.h"

namespace {

using e2e::DoorSys;
using e2e::GameDir;
using e2e::StdioDoor;

constexpr const char* kWhen = "@2025-12-22 21:00:00";

std::string random_bytes(std::size_t size, unsigned seed) {
  std::mt19937 draw(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(draw() & 0xFF);
  return bytes;
}

// Mina played 20 days ago: inside the default 30 days, gone under a limit of 0.
PlayerRecord mina() {
  PlayerRecord r = make_player("Mina Harker", "Mina");
  set_text(r.last_played, "12-02-125");
  return r;
}

struct Row {
  const char* name;
  std::function<void(const GameDir&)> write_bad_input;
  // On the door's error output when it cannot start; on the caller's screen otherwise.
  const char* shown;
  bool starts;  // the door reaches the title menu
};

const Row kRows[] = {
    {"empty drop file", [](const GameDir& d) { d.write("bbs1/DOOR.SYS", ""); },
     "the file ends before the caller's name", false},
    {"truncated drop file",
     [](const GameDir& d) { d.write("bbs1/DOOR.SYS", DoorSys{}.text().substr(0, 30)); },
     "the file ends before the caller's name", false},
    {"binary drop file", [](const GameDir& d) { d.write("bbs1/DOOR.SYS", random_bytes(3000, 7)); },
     "control bytes", false},
    {"huge drop file",
     [](const GameDir& d) {
       std::string text = DoorSys{}.text();
       text.insert(text.find("Whitby"), std::string(200000, 'W'));
       d.write("bbs1/DOOR.SYS", text);
     },
     "is larger than any drop file", false},
    {"config with overlong lines and junk values",
     [](const GameDir& d) {
       d.write_config(1, {"BBSDir bbs1", "SystemName The Rainy City",
                          std::string(5000, 'x') + " INACTIVEEXPIRE 0", "INACTIVEEXPIRE thirty",
                          "MOVES lots", "MOVES " + std::string(300, '9'), std::string(100000, ';'),
                          // A later line wins: the junk above read as 0 would expire Mina.
                          "INACTIVEEXPIRE 30"});
     },
     "Performing Maintenance... done.", true},
};

TEST(BadInput, EachMalformedFileIsAnsweredAndLosesNoPlayer) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    GameDir dir;
    dir.seat_caller(1, "Mina Harker");
    dir.write_players({mina()});
    const std::string players = dir.read("NOCTRA.PLR");
    row.write_bad_input(dir);
    StdioDoor door(dir, e2e::at_time(kWhen, e2e::with_args({"-N1"})));
    if (row.starts) {
      ASSERT_TRUE(e2e::reach_title_menu(door));
      EXPECT_NE(door.raw_output().find(row.shown), std::string::npos);
      door.hang_up();
      door.wait_exit();
    } else {
      EXPECT_EQ(door.wait_exit(), 2);
      EXPECT_NE(door.error_output().find(row.shown), std::string::npos) << door.error_output();
    }
    EXPECT_EQ(dir.read("NOCTRA.PLR"), players) << "Mina is still there, as she was";
    EXPECT_FALSE(dir.exists("NOCTRA.PLX"));
    EXPECT_FALSE(dir.exists("NODE0001.DAT"));
  }
}

}  // namespace
