// The door started where a BBS starts it, in the BBS's own directory: the game directory
// is the one beside the program (or the one --dir names), and nothing is written into
// the directory it was started in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/support/door_process.h"
#include "e2e/support/game_dir.h"
#include "e2e/support/scenes.h"
#include "support/temp_dir.h"

namespace {

using e2e::DoorSys;
using e2e::GameDir;
using e2e::StdioDoor;

// The BBS's root, with its node directory holding the drop file the door is to read.
struct BbsRoot {
  BbsRoot() {
    std::filesystem::create_directories(dir.path() / "node1");
    caller.node = 1;
    std::ofstream(dir.path() / "node1" / "DOOR.SYS", std::ios::binary) << caller.text();
  }
  TempDir dir{"noctra-bbs"};
  DoorSys caller;
};

TEST(StartDirectory, GameDirectoryBesideTheProgramOrNamedWithDir) {
  struct Case {
    const char* what;
    bool copy;  // the program copied into the game directory (else the harness's link)
    bool dir_option;
    std::string argv0;  // empty: the program's path
  };
  const Case cases[] = {
      // Started by a bare name, as through PATH: only the system says where it lies.
      {"a copy of the program in the game directory", true, false, "noctra"},
      // The link's directory, not the one it points into (the build).
      {"a link in the game directory to the program", false, false, ""},
      {"the program elsewhere, the game directory named", false, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BbsRoot bbs;
    GameDir game;
    game.write_config(
        1, {"BBSDir " + (bbs.dir.path() / "node{node}").string(), "SystemName The Rainy City"});
    e2e::RunOptions options = e2e::with_args({"-N1"});
    options.start_dir = bbs.dir.path().string();
    options.argv0 = c.argv0;
    if (c.copy) {
      std::filesystem::copy_file(NOCTRA_BINARY, game.path("noctra"));
      options.program = game.path("noctra").string();
    }
    if (c.dir_option) {
      options.program = NOCTRA_BINARY;
      options.args.insert(options.args.end(), {"--dir", game.path().string()});
    }
    const std::vector<std::string> before = e2e::listing(bbs.dir.path());

    StdioDoor door(game, options);
    ASSERT_TRUE(e2e::reach_title_menu(door));
    door.type("QY");
    ASSERT_TRUE(e2e::return_to_bbs(door));
    EXPECT_TRUE(door.wait_for_output("The Rainy City..."));  // the game directory's SystemName
    EXPECT_EQ(door.wait_exit(), 0);

    EXPECT_EQ(e2e::listing(bbs.dir.path()), before);
    const std::string log = game.read("DOOR.LOG");
    EXPECT_NE(log.find("from " + (bbs.dir.path() / "node1" / "DOOR.SYS").string()),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("exit (normal exit), errorlevel 0"), std::string::npos) << log;
  }
}

TEST(StartDirectory, CommandLineTheDoorCannotUseStopsItBeforeAnythingIsWritten) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const Case cases[] = {
      {{"-N1", "--dir", "/nonexistent/noctra"}, "--dir /nonexistent/noctra is no directory"},
      {{"-N1", "--dir"}, "--dir needs the game directory"},
      {{"-N1", "--sock", "4"}, "unknown option --sock"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    BbsRoot bbs;
    GameDir game;
    const std::vector<std::string> before_bbs = e2e::listing(bbs.dir.path());
    e2e::RunOptions options = e2e::with_args(c.args);
    options.start_dir = bbs.dir.path().string();
    StdioDoor door(game, options);
    EXPECT_EQ(door.wait_exit(), 2);
    EXPECT_NE(door.error_output().find("NOCTRA: cannot start: " + c.error), std::string::npos)
        << door.error_output();
    EXPECT_EQ(door.raw_output(), "");
    EXPECT_EQ(e2e::listing(bbs.dir.path()), before_bbs);
    EXPECT_FALSE(game.exists("DOOR.LOG"));
  }
}

}  // namespace
