// The door on a telnet socket the BBS accepted and named in DOOR32.SYS, as BBSes that
// hand a door the raw client socket run it. The test is the BBS (listener, accept)
// and the caller's telnet client.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "e2e/support/door_process.h"
#include "e2e/support/game_dir.h"
#include "e2e/support/telnet_client.h"

namespace {

using e2e::accept_a_caller;
using e2e::Accepted;
using e2e::DoorProcess;
using e2e::GameDir;
using e2e::StdioDoor;
using e2e::TelnetClient;

void write_door32(const GameDir& dir, int handle) {
  dir.write("DOOR32.SYS", "2\r\n" + std::to_string(handle) +
                              "\r\n115200\r\nA Test BBS 1.0\r\n7\r\nMina Harker\r\nMina\r\n"
                              "50\r\n60\r\n1\r\n1\r\n");
}

// Escape sequences out, to read what the caller sees.
std::string visible(const std::string& bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      i += 2;
      while (i < bytes.size() && !(bytes[i] >= 0x40 && bytes[i] <= 0x7e)) ++i;
      continue;
    }
    out.push_back(bytes[i]);
  }
  return out;
}

class TelnetDoor : public ::testing::Test {
 protected:
  TelnetDoor() : accepted_(accept_a_caller()), client_(accepted_.client) {
    dir_.write_config(1, {"SystemName The Rainy City"});
    write_door32(dir_, accepted_.door);
    door_ = std::make_unique<StdioDoor>(dir_, e2e::with_args({"-N1"}));
    ::close(accepted_.door);  // the door has its own copy now
  }
  void reach_title_menu() {
    ASSERT_TRUE(client_.wait_for("More..."));
    client_.type(" ");
    ASSERT_TRUE(client_.wait_for(" Running on Node 1"));
    ASSERT_TRUE(client_.wait_for("What do you want to do"));
  }
  Accepted accepted_;
  GameDir dir_;
  TelnetClient client_;
  std::unique_ptr<StdioDoor> door_;
};

TEST_F(TelnetDoor, PlaysToTheTitleMenuAndBackWithTelnetCommandsNeverTakenForKeys) {
  ASSERT_GE(accepted_.door, 0);
  reach_title_menu();
  EXPECT_TRUE(dir_.exists("NODE0001.DAT"));
  const std::size_t prompt = client_.position();
  // Negotiations and a sub-negotiation whose bytes are menu keys (E, L, D), a NOP,
  // and a doubled IAC: none of it may answer the menu.
  static constexpr char kCommands[] =
      "\xff\xfb"
      "E"
      "\xff\xfd"
      "L"
      "\xff\xfa\x18\x00"
      "EDL"
      "\xff\xf0"
      "\xff\xf1"
      "\xff\xff";
  client_.wire(std::string(kCommands, sizeof kCommands - 1));
  client_.type("q");
  ASSERT_TRUE(client_.wait_for("Are you sure you want to QUIT? (Y/N) "));
  EXPECT_EQ(visible(client_.data().substr(prompt)),
            "? Q\n\r\n\rAre you sure you want to QUIT? (Y/N) ");
  client_.type("y");
  ASSERT_TRUE(client_.wait_for("Press Any Key to Return to "));
  ASSERT_TRUE(client_.wait_for("The Rainy City..."));
  client_.type("\r\n");
  EXPECT_EQ(door_->wait_exit(), 0);
  EXPECT_FALSE(dir_.exists("NODE0001.DAT"));
  EXPECT_EQ(door_->raw_output(), "");  // everything went to the socket
  // The door asked for binary transmission and offered to echo.
  EXPECT_NE(client_.wire_bytes().find("\xff\xfb\x01"), std::string::npos);
  EXPECT_NE(client_.wire_bytes().find(std::string("\xff\xfd\x00", 3)), std::string::npos);
}

TEST_F(TelnetDoor, ClosingTheClientEndsTheDoorAndFreesTheNode) {
  ASSERT_GE(accepted_.door, 0);
  reach_title_menu();
  EXPECT_TRUE(dir_.exists("NODE0001.DAT"));
  client_.close();
  EXPECT_EQ(door_->wait_exit(), 1);
  EXPECT_FALSE(dir_.exists("NODE0001.DAT"));  // before_exit ran
  EXPECT_NE(dir_.read("DOOR.LOG").find("exit (carrier lost), errorlevel 1"), std::string::npos);
}

// The door started from a terminal (the pty stands in for the sysop's) with the
// caller on the socket: the terminal is the sysop's console.
TEST(SysopConsole, WatchesTheCallerChatsAndHangsUp) {
  Accepted accepted = accept_a_caller();
  ASSERT_GE(accepted.door, 0);
  TelnetClient client(accepted.client);
  GameDir dir;
  dir.write_config(1, {"SystemName The Rainy City"});
  write_door32(dir, accepted.door);
  DoorProcess console(dir, e2e::with_args({"-N1"}));
  ::close(accepted.door);
  ASSERT_TRUE(client.wait_for("More..."));
  client.type(" ");
  ASSERT_TRUE(client.wait_for("What do you want to do"));
  ASSERT_TRUE(console.wait_for("What do you want to do"));
  ASSERT_TRUE(console.wait_for("Mina Harker"));
  EXPECT_NE(console.row(24).find("Node 1"), std::string::npos) << console.row(24);

  console.type("c");
  ASSERT_TRUE(client.wait_for("The sysop would like a word with you."));
  ASSERT_TRUE(console.wait_for("The sysop would like a word with you."));
  client.type("good evening\r");
  ASSERT_TRUE(console.wait_for("good evening"));
  console.type("welcome");
  ASSERT_TRUE(client.wait_for("welcome"));
  console.type("\x1b");
  ASSERT_TRUE(client.wait_for("What do you want to do"));  // the screen from before
  ASSERT_TRUE(console.wait_for("(E)nter the game"));
  EXPECT_EQ(console.screen_text().find("good evening"), std::string::npos);

  console.type("h");
  EXPECT_EQ(console.wait_exit(), 5);
  EXPECT_FALSE(dir.exists("NODE0001.DAT"));
  EXPECT_NE(dir.read("DOOR.LOG").find("exit (ended by the sysop), errorlevel 5"),
            std::string::npos);
}

TEST(TelnetDoorStart, AHandleThatIsNoSocketIsRefused) {
  GameDir dir;
  write_door32(dir, 250);
  StdioDoor door(dir, e2e::with_args({"-N1"}));
  EXPECT_EQ(door.wait_exit(), 2);
  EXPECT_NE(door.error_output().find("DOOR32.SYS names socket 250, which is no open socket"),
            std::string::npos)
      << door.error_output();
  EXPECT_FALSE(dir.exists("NODE0001.DAT"));
}

}  // namespace
