// The door as WWIV on Linux runs a chain: launched from the BBS's root, its drop files
// written in lower case into <bbs>/e/<node>/temp/, the caller on the door's standard
// input and output (Exec Mode "STDIO") or on the socket WWIV leaves open as descriptor 4
// and names with %H (Exec Mode "DOOR32 (Socket)").
//
// tests/fixtures/wwiv holds the six files as a WWIV 5.9 board was seen to write them
// before every chain: chain.txt, door.sys, door32.sys, dorinfo1.def, callinfo.bbs and
// pcboard.sys, door32.sys of comm type 0 in both modes with the time left (45 minutes)
// in seconds on line 9. Their other lines follow each format's published layout.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/support/door_process.h"
#include "e2e/support/game_dir.h"
#include "e2e/support/scenes.h"
#include "e2e/support/telnet_client.h"
#include "support/temp_dir.h"

namespace {

using e2e::GameDir;

class WwivChain : public ::testing::Test {
 protected:
  WwivChain() {
    std::filesystem::create_directories(node_temp);
    const std::filesystem::path fixtures = NOCTRA_SOURCE_DIR "/tests/fixtures/wwiv";
    for (const auto& file : std::filesystem::directory_iterator(fixtures))
      std::filesystem::copy_file(file.path(), node_temp / file.path().filename());
    // One line for every node's file, as the sysop's guide gives it.
    game.write_config(3, {"BBSDir " + (bbs.path() / "e" / "{node}" / "temp").string(),
                          "SystemName The Rainy City"});
    before = e2e::listing(bbs.path());
  }
  // The chain's command line, run from the BBS's root with the program in the game
  // directory.
  e2e::RunOptions chain(std::vector<std::string> args) {
    e2e::RunOptions options = e2e::with_args(std::move(args));
    options.start_dir = bbs.path().string();
    return options;
  }
  void expect_played_from_the_node_temp_directory() {
    EXPECT_EQ(e2e::listing(bbs.path()), before) << "the door wrote into the BBS's directory";
    const std::string log = game.read("DOOR.LOG");
    EXPECT_NE(log.find("caller Mina Harker, "), std::string::npos) << log;
    EXPECT_NE(log.find(", from " + node_temp.string() + "/"), std::string::npos) << log;
    EXPECT_NE(log.find("exit (normal exit), errorlevel 0"), std::string::npos) << log;
    EXPECT_FALSE(game.exists("NODE0003.DAT"));
  }

  TempDir bbs{"noctra-wwiv"};
  std::filesystem::path node_temp = bbs.path() / "e" / "3" / "temp";
  GameDir game;
  std::vector<std::string> before;
};

// Filename "/opt/bbs/doors/noctra/noctra -N%N", Exec Mode STDIO: WWIV relays the
// caller through a terminal of its own.
TEST_F(WwivChain, StdioModePlaysFromTheBbsRoot) {
  e2e::RunOptions options = chain({"-N3"});
  options.clock_speed = 10;  // the terminal probes of a remote caller
  e2e::DoorProcess door(game, options);
  ASSERT_TRUE(e2e::reach_title_menu(door));
  // door32.sys says comm type 0 and 2700 (seconds) for this remote caller.
  EXPECT_EQ(door.raw_output().find("Local mode detected"), std::string::npos);
  EXPECT_NE(door.raw_output().find("ANSI detected!"), std::string::npos);
  EXPECT_NE(game.read("DOOR.LOG").find(", 45 minutes, on standard input and output"),
            std::string::npos);
  ASSERT_TRUE(door.wait_for(" Running on Node 3"));
  EXPECT_TRUE(game.exists("NODE0003.DAT"));
  door.type("QY");
  ASSERT_TRUE(e2e::return_to_bbs(door));
  EXPECT_TRUE(door.wait_for_output("The Rainy City..."));  // the game directory's SystemName
  EXPECT_EQ(door.wait_exit(), 0);
  expect_played_from_the_node_temp_directory();
}

// Filename "/opt/bbs/doors/noctra/noctra -N%N --socket %H", Exec Mode DOOR32 (Socket):
// the caller's telnet socket is descriptor 4, which the drop files do not name.
TEST_F(WwivChain, SocketModePlaysOnTheSocketTheCommandLineNames) {
  e2e::Accepted accepted = e2e::accept_a_caller();
  ASSERT_GE(accepted.door, 0);
  e2e::TelnetClient client(accepted.client);
  e2e::RunOptions options = chain({"-N3", "--socket", "4"});
  options.descriptors = {{accepted.door, 4}};
  e2e::StdioDoor door(game, options);
  ::close(accepted.door);  // the door has its own copy now
  ASSERT_TRUE(client.wait_for("More..."));
  client.type(" ");
  ASSERT_TRUE(client.wait_for(" Running on Node 3"));
  ASSERT_TRUE(client.wait_for("What do you want to do"));
  EXPECT_TRUE(game.exists("NODE0003.DAT"));
  client.type("qy");
  // In colour: the client answers no terminal probe, so door32.sys's ANSI stands.
  ASSERT_TRUE(client.wait_for("Press Any Key to Return to \x1b[33mThe Rainy City..."));
  client.type("\r\n");
  EXPECT_EQ(door.wait_exit(), 0);
  EXPECT_EQ(door.raw_output(), "");  // everything went to the socket
  EXPECT_NE(client.wire_bytes().find("\xff\xfb\x01"), std::string::npos);  // telnet binary
  expect_played_from_the_node_temp_directory();
}

}  // namespace
