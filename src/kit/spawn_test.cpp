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

TEST(Spawn, RunsInTheShellAndRedrawsTheScreenAfterwards) {
  TestDoor t;
  t.door.printf("`bright red`Before the transfer\n\r");
  const std::string before = t.screen().text();
  const std::string target = t.path("ran.txt").string();
  EXPECT_EQ(t.door.spawn("printf '%s' \"$((6*7))\" > '" + target + "'"), 0);
  EXPECT_EQ(t.read_file("ran.txt"), "42");
  EXPECT_EQ(t.screen().text(), before);
  EXPECT_NE(t.text().rfind("Before the transfer"), t.text().find("Before the transfer"))
      << "the caller's screen is redrawn";
}

TEST(Spawn, TimeInTheChildIsNotInactivity) {
  TestDoor t;
  t.clock.advance_seconds(199);  // the child "ran" this long: the fake clock stands for it
  t.door.spawn("true");
  t.clock.advance_seconds(100);
  EXPECT_EQ(t.run([&] { t.door.kernel(); }), std::nullopt);
}

}  // namespace
}  // namespace kit
