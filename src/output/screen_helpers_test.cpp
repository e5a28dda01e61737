#include "output/screen_helpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "output/exit_to_bbs.h"
#include "support/test_game.h"

namespace {

// Local time during a test is the zone it names; the old zone is put back after.
class ZoneScope {
 public:
  explicit ZoneScope(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~ZoneScope() {
    if (old_)
      ::setenv("TZ", old_->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }

 private:
  std::optional<std::string> old_;
};

TEST(PauseMore, ExactBytesAndWaitsForAKey) {
  TestGame t;
  t.types("z!");
  pause_more(t.game);
  // Nothing sent yet, so the first colour is in full; the drop of bright resets.
  EXPECT_EQ(t.output(), "\x1b[0;34;40m[\x1b[1m More... \x1b[0;34;40m]\n\r\x1b[37m");
  EXPECT_EQ(t.door.get_key(false), '!');  // exactly one key taken
}

TEST(ClearScreen, RipCallerGetsALineEndAfterTheClear) {
  TestGame plain;
  clear_screen(plain.game);
  const std::string without = plain.output();
  EXPECT_EQ(without.find("\n\r"), std::string::npos);

  TestGame rip;
  rip.door.session.rip_on = true;
  clear_screen(rip.game);
  const std::string with = rip.output();
  ASSERT_GE(with.size(), 2u);
  EXPECT_EQ(with.substr(with.size() - 2), "\n\r");
}

TEST(TodayStamp, MonthDayAndYearFrom1900) {
  struct Case {
    const char* zone;
    std::time_t when;
    const char* stamp;
  };
  const Case cases[] = {
      {"UTC0", 859291200, "03-25-97"},   // 25 March 1997 12:00 UTC
      {"UTC0", 978696000, "01-05-101"},  // 5 January 2001 12:00 UTC
      {"UTC0", 1766318400, "12-21-125"},
      {"EST5", 978663600, "01-04-101"},  // 03:00 UTC is still the 4th in New York
      {"UTC0", 946684799, "12-31-99"},
      {"UTC0", 946684800, "01-01-100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stamp);
    ZoneScope zone(c.zone);
    TestGame t;
    t.clock.set_now(c.when);
    EXPECT_EQ(today_stamp(t.game), c.stamp);
  }
}

TEST(WaitSeconds, EighteenTicksASecondOnTheFakeClock) {
  TestGame t;
  for (int seconds : {0, 1, 120}) {
    SCOPED_TRACE(seconds);
    const int64_t start = t.clock.ticks();
    wait_seconds(t.game, seconds);
    const int64_t took = t.clock.ticks() - start;
    EXPECT_GE(took, seconds * 18);
    EXPECT_LE(took, seconds * 18 + 2);
  }
}

TEST(WaitSeconds, KitKeepsWatchingDuringTheWait) {
  TestGame t;
  t.door.settings.read_door_information = false;
  // No key for the kit's inactivity limit (200 s): the door ends inside the wait.
  const int64_t start = t.clock.millis();
  EXPECT_TRUE(t.run([&] { wait_seconds(t.game, 400); }).has_value());
  const int64_t waited = t.clock.millis() - start;
  EXPECT_GE(waited, 200 * 1000);
  EXPECT_LT(waited, 400 * 1000 * 18 / 18.2);

  TestGame gone;
  gone.line->drop_carrier();
  EXPECT_TRUE(gone.run([&] { wait_seconds(gone.game, 5); }).has_value());
}

TEST(ExitToBbs, PressAnyKeyThenErrorlevelZero) {
  TestGame t;
  bool ran = false;
  t.door.hooks.before_exit = [&] { ran = true; };
  t.types("k");
  EXPECT_EQ(t.run([&] { exit_to_bbs(t.game); }), 0);
  EXPECT_TRUE(ran);
  EXPECT_FALSE(t.line->keys_left());
  EXPECT_EQ(t.text(), "Press Any Key to Return to Test BBS...\n\r");
  EXPECT_EQ(t.screen().at(0, 0).attr, 9);
  EXPECT_EQ(t.screen().at(0, 27).attr, 14);
}

}  // namespace
