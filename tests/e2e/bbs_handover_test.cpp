// The door as BBS packages hand it a remote caller: Synchronet's Standard I/O (a
// DOOR32.SYS of comm type 0) on a pseudo-terminal and on pipes, its Socket I/O (a
// socket without telnet), and a drop file left behind by an earlier door.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "e2e/support/door_process.h"
#include "e2e/support/game_dir.h"
#include "e2e/support/scenes.h"
#include "e2e/support/telnet_client.h"

namespace {

using e2e::ChildProcess;
using e2e::GameDir;

constexpr const char* kSynchronet = "Synchronet BBS for Linux  Version 3.22a";

void write_door32(const GameDir& dir, int comm_type, int handle) {
  dir.write("DOOR32.SYS", std::to_string(comm_type) + "\n" + std::to_string(handle) + "\n38400\n" +
                              kSynchronet + "\n7\nMina Harker\nMina\n50\n60\n1\n1\n");
}

// The first screens, as a remote caller's terminal gets them: CP437 and ANSI codes as
// the display files hold them, and nothing of the sysop's console.
void expect_a_remote_callers_bytes(const GameDir& dir, const std::string& out) {
  EXPECT_EQ(out.find("Local mode detected"), std::string::npos);
  EXPECT_NE(out.find("Attempting to detect RIP graphics..."), std::string::npos);
  EXPECT_NE(out.find(dir.read("INTRO.ANS").substr(0, 200)), std::string::npos);
  EXPECT_EQ(out.find("\xe2\x96"), std::string::npos);  // no block drawn as UTF-8
  // The console's scrolling region and status line (row 25) never reach the caller.
  EXPECT_EQ(out.find("\x1b[1;24r"), std::string::npos);
  EXPECT_EQ(out.find("\x1b[25;1H"), std::string::npos);
}

// Synchronet runs a Standard I/O door on a pseudo-terminal or on pipes; the caller is
// remote either way, whatever comm type 0 means to other BBSes.
TEST(SynchronetStandardIo, TheCallerIsRemoteOnAPseudoTerminalAndOnPipes) {
  for (const bool on_pty : {true, false}) {
    SCOPED_TRACE(on_pty ? "pseudo-terminal" : "pipes");
    GameDir dir;
    dir.write_config(1, {"SystemName The Rainy City"});
    write_door32(dir, 0, -1);
    e2e::RunOptions options = e2e::with_args({"-N1"});
    options.clock_speed = 10;
    options.utf8 = false;
    std::unique_ptr<ChildProcess> door;
    if (on_pty)
      door = std::make_unique<e2e::DoorProcess>(dir, options);
    else
      door = std::make_unique<e2e::StdioDoor>(dir, options);
    ASSERT_TRUE(door->wait_for_output("ANSI detected!"));
    ASSERT_TRUE(e2e::reach_title_menu(*door));
    expect_a_remote_callers_bytes(dir, door->raw_output());
    door->type("qy");
    ASSERT_TRUE(e2e::return_to_bbs(*door));
    EXPECT_EQ(door->wait_exit(), 0);
    EXPECT_NE(dir.read("DOOR.LOG").find("38400 bps"), std::string::npos);
    EXPECT_NE(dir.read("DOOR.LOG").find("on standard input and output"), std::string::npos);
  }
}

TEST(SynchronetSocketIo, NoTelnetOnTheSocketAndATyped0xFFIsAKey) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  ::fcntl(fds[1], F_SETFD, FD_CLOEXEC);  // the door inherits only its own end
  // Synchronet's own end of a Socket I/O door's socket, which passes the caller's bytes
  // as they are: the keys go on the wire unescaped.
  e2e::TelnetClient caller(fds[1]);
  GameDir dir;
  dir.write_config(1, {"SystemName The Rainy City"});
  write_door32(dir, 2, fds[0]);
  e2e::StdioDoor door(dir, e2e::with_args({"-N1"}));
  ::close(fds[0]);
  ASSERT_TRUE(caller.wait_for("More..."));
  caller.wire(" ");
  ASSERT_TRUE(caller.wait_for("What do you want to do"));
  // On a telnet line 0xFF would begin a command and take the Q with it.
  caller.wire("\xffq");
  ASSERT_TRUE(caller.wait_for("Are you sure you want to QUIT? (Y/N) "));
  caller.wire("y");
  ASSERT_TRUE(caller.wait_for("Press Any Key to Return to "));
  caller.wire(" ");
  EXPECT_EQ(door.wait_exit(), 0);
  EXPECT_EQ(caller.wire_bytes().find('\xff'), std::string::npos);  // no negotiation, no IAC
  EXPECT_EQ(door.raw_output(), "");                                // all of it on the socket
  EXPECT_NE(dir.read("DOOR.LOG").find("on socket " + std::to_string(fds[0]) + " without telnet"),
            std::string::npos);
}

// Synchronet leaves the drop files of earlier doors in the node's directory.
TEST(StaleDropFile, AnEarlierSocketDoorsDoor32GivesWayToThisCallsDoorSys) {
  GameDir dir;
  dir.write_config(1, {"SystemName The Rainy City"});
  write_door32(dir, 2, 15);
  const std::filesystem::path stale = dir.path("DOOR32.SYS");
  std::filesystem::last_write_time(stale,
                                   std::filesystem::last_write_time(stale) - std::chrono::hours(1));
  dir.write_door_sys(e2e::DoorSys{});
  e2e::StdioDoor door(dir, e2e::with_args({"-N1"}));
  ASSERT_TRUE(e2e::reach_title_menu(door));
  door.type("qy");
  ASSERT_TRUE(e2e::return_to_bbs(door));
  EXPECT_EQ(door.wait_exit(), 0);
  EXPECT_EQ(door.error_output(), "");
  EXPECT_NE(dir.read("DOOR.LOG").find("/DOOR.SYS: the newest of DOOR.SYS, DOOR32.SYS"),
            std::string::npos)
      << dir.read("DOOR.LOG");
}

}  // namespace
