#include <gtest/gtest.h>

#include <string>

#include "support/test_door.h"

namespace kit {
namespace {

TEST(Spawn, ReturnsTheExitStatusOfTheShellCommand) {
  struct Case {
    std::string command;
    int status;
  };
  const Case cases[] = {
      {"exit 0", 0},
      {"exit 3", 3},
      {"true && false", 1},
      {"kill -9 $$", 137},
      {"/no/such/program 2>/dev/null", 127},
  };
  TestDoor t;
  for (const Case& c : cases) EXPECT_EQ(t.door.spawn(c.command), c.status) << c.command;
}

TEST(Spawn, RedrawsTheConsoleAfterwardsButNotARemoteCallersScreen) {
  for (bool local : {true, false}) {
    TestDoor t;
    t.line->set_local(local);
    t.door.printf("`bright red`Before the transfer\n\r");
    const std::string before = t.screen().text();
    const std::string target = t.path("ran.txt").string();
    EXPECT_EQ(t.door.spawn("printf '%s' \"$((6*7))\" > '" + target + "'"), 0);
    EXPECT_EQ(t.read_file("ran.txt"), "42");
    EXPECT_EQ(t.screen().text(), before);
    EXPECT_EQ(count_of(t.text(), "Before the transfer"), local ? 2 : 1) << local;
  }
}

// Programs put beside the door are run by their bare names, in the door's directory,
// and a program of the same name on the system's PATH comes first.
TEST(Spawn, FindsProgramsInTheDoorsDirectoryAfterTheSystemsOwn) {
  TestDoor t;
  t.write_file("beside.sh", "#!/bin/sh\npwd > where.txt\necho \"$@\" >> where.txt\n");
  t.write_file("true", "#!/bin/sh\necho impostor > impostor.txt\n");
  for (const char* name : {"beside.sh", "true"}) {
    std::filesystem::permissions(t.path(name), std::filesystem::perms::owner_all);
  }
  EXPECT_EQ(t.door.spawn("beside.sh one two"), 0);
  EXPECT_EQ(t.read_file("where.txt"), std::filesystem::canonical(t.dir).string() + "\none two\n");
  EXPECT_EQ(t.door.spawn("true"), 0);
  EXPECT_FALSE(t.exists("impostor.txt"));
}

// A line whose program gets its own descriptor (a telnet socket): the child reads the
// caller's keys from it and writes to the caller through it.
TEST(Spawn, TheChildTalksToTheCallerOnTheLinesOwnDescriptor) {
  TestDoor t;
  CallerSocket caller(t);
  caller.types("sz ready\n");
  EXPECT_EQ(t.door.spawn("read answer; echo \"got $answer\""), 0);
  EXPECT_EQ(caller.received(), "got sz ready\n");
  EXPECT_EQ(t.output().find("got"), std::string::npos) << "none of it went through the door";
}

TEST(Spawn, TimeInTheChildCountsAgainstTheCallButIsNotInactivity) {
  TestDoor t;
  t.clock.advance_seconds(57 * 60 + 30);  // of the call's 60 minutes, the child "ran" this long
  t.door.spawn("true");
  EXPECT_EQ(t.run([&] { t.door.kernel(); }), std::nullopt);
  EXPECT_EQ(t.door.session.minutes_left, 3);
  t.clock.advance_seconds(100);
  EXPECT_EQ(t.run([&] { t.door.kernel(); }), std::nullopt);
  EXPECT_EQ(t.door.session.minutes_left, 1);
  t.clock.advance_seconds(60);
  EXPECT_EQ(t.run([&] { t.door.kernel(); }), kErrorlevelTimeUp);
}

}  // namespace
}  // namespace kit
