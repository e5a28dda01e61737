#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "kit/signals.h"
#include "support/test_door.h"

namespace kit {
namespace {

// A TestDoor whose before_exit is counted.
struct KernelGame : TestDoor {
  KernelGame() {
    door.hooks.before_exit = [this] { ++before_exit_calls; };
  }
  // Waits for a key as a prompt would; returns the errorlevel if the door ended.
  std::optional<int> wait_at_prompt() {
    return run([&] { door.get_key(true); });
  }
  int before_exit_calls = 0;
};

const char kTimeWarning2[] = "Warning: only 2 minutes left in this call.";
const char kTimeWarning1[] = "Warning: only 1 minute left in this call.";
const char kIdleWarning[] = "Are you still there?";

TEST(Kernel, CarrierDropEndsTheDoorOnce) {
  KernelGame t;
  t.types("ab");
  t.line->drop_carrier_when_empty();
  EXPECT_EQ(t.run([&] {
    EXPECT_EQ(t.door.get_key(true), 'a');  // keys sent before the drop are still read
    EXPECT_EQ(t.door.get_key(true), 'b');
    t.door.get_key(true);
  }),
            kErrorlevelCarrierLost);
  EXPECT_EQ(t.door.exit_reason(), ExitReason::CarrierLost);
  EXPECT_EQ(t.before_exit_calls, 1);
  // The kit does nothing more once it is leaving.
  EXPECT_NO_THROW(t.door.kernel());
  EXPECT_EQ(t.before_exit_calls, 1);
}

// Keys typed ahead of a hang-up are still used while the door takes them; a door busy
// with something else (a wait on another node) ends half a second after the line went.
TEST(Kernel, KeysLeftAfterAHangUpKeepTheDoorOnlyWhileItTakesThem) {
  {
    KernelGame t;
    t.types("ab");
    t.door.kernel();  // the keys are the kit's now
    t.line->drop_carrier();
    EXPECT_EQ(t.run([&] { t.door.kernel(); }), std::nullopt);
    t.clock.advance_ms(499);
    EXPECT_EQ(t.run([&] { t.door.kernel(); }), std::nullopt);
    t.clock.advance_ms(1);
    EXPECT_EQ(t.run([&] { t.door.kernel(); }), kErrorlevelCarrierLost);
    EXPECT_EQ(t.door.exit_reason(), ExitReason::CarrierLost);
  }
  {
    KernelGame t;
    t.types("abc");
    t.door.kernel();
    t.line->drop_carrier();
    t.door.kernel();
    std::string taken;
    EXPECT_EQ(t.run([&] {
      for (int i = 0; i < 4; ++i) {
        t.clock.advance_ms(400);  // 1.2 s after the drop in all, but never 0.5 s without a key
        taken.push_back(static_cast<char>(t.door.get_key(true)));
      }
    }),
              kErrorlevelCarrierLost);
    EXPECT_EQ(taken, "abc");
  }
}

TEST(Kernel, HangUpSignalIsCarrierLoss) {
  for (int number : {SIGHUP, SIGTERM}) {
    KernelGame t;
    install_signal_handlers();
    std::raise(number);
    const std::optional<int> level = t.run([&] { t.door.kernel(); });
    clear_end_signal();
    EXPECT_EQ(level, kErrorlevelCarrierLost) << number;
    EXPECT_EQ(t.door.exit_reason(), ExitReason::CarrierLost) << number;
    EXPECT_EQ(t.before_exit_calls, 1) << number;
  }
}

TEST(Kernel, TimeLimitWarnsAtFiveThreeTwoAndOneMinutesThenEnds) {
  KernelGame t;                                 // 60 minutes left
  t.door.times.inactivity_seconds = 24 * 3600;  // this test is about the time limit
  t.clock.advance_seconds(54 * 60 + 30);
  t.door.kernel();
  EXPECT_EQ(t.door.session.minutes_left, 6);
  EXPECT_EQ(count_of(t.text(), "Warning: only"), 0);
  for (int left : {5, 4, 3, 2, 1}) {
    t.clock.advance_seconds(60);
    t.door.kernel();
    t.door.kernel();
    EXPECT_EQ(t.door.session.minutes_left, left);
  }
  for (const char* warning : {"only 5 minutes", "only 3 minutes", kTimeWarning2, kTimeWarning1}) {
    EXPECT_EQ(count_of(t.text(), warning), 1) << warning;
  }
  EXPECT_EQ(count_of(t.text(), "only 4 minutes"), 0);
  t.clock.advance_seconds(29);
  EXPECT_EQ(t.run([&] { t.door.kernel(); }), std::nullopt);
  t.clock.advance_seconds(1);
  EXPECT_EQ(t.run([&] { t.door.kernel(); }), kErrorlevelTimeUp);
  EXPECT_EQ(t.door.exit_reason(), ExitReason::TimeUp);
  EXPECT_EQ(t.before_exit_calls, 1);
  EXPECT_NE(t.text().find("Your time is up"), std::string::npos);
}

TEST(Kernel, ATickThatSkipsMarksStillWarnsOnce) {
  KernelGame t;
  t.door.times.inactivity_seconds = 24 * 3600;
  t.clock.advance_seconds(54 * 60 + 30);
  t.door.kernel();                  // 6 minutes left
  t.clock.advance_seconds(4 * 60);  // busy through the 5 and 3 minute marks
  t.door.kernel();
  t.door.kernel();
  EXPECT_EQ(count_of(t.text(), "Warning: only"), 1);
  EXPECT_EQ(count_of(t.text(), kTimeWarning2), 1);
  t.clock.advance_seconds(60);
  t.door.kernel();
  EXPECT_EQ(count_of(t.text(), kTimeWarning1), 1);
}

TEST(Kernel, ThousandsOfMinutesNeverRunOut) {
  KernelGame t;
  t.door.times.inactivity_seconds = 24 * 3600;
  t.door.give_time(40000);  // as a drop file's "unlimited": held at the most there is
  t.clock.advance_seconds(10 * 3600);
  EXPECT_EQ(t.run([&] { t.door.kernel(); }), std::nullopt);
  EXPECT_EQ(t.door.session.minutes_left, 32767 - 600);
  EXPECT_EQ(count_of(t.text(), "Warning"), 0);
}

TEST(Kernel, InactivityWarnsOnceThenEnds) {
  struct Case {
    int timeout;
    int64_t warned_after_seconds;
  };
  for (const Case c : {Case{200, 170}, Case{90, 60}, Case{40, 20}}) {
    KernelGame t;
    t.door.times.inactivity_seconds = c.timeout;
    std::optional<int> level = t.wait_at_prompt();  // waits advance the fake clock
    EXPECT_EQ(level, kErrorlevelInactivity) << c.timeout;
    EXPECT_EQ(t.door.exit_reason(), ExitReason::Inactivity) << c.timeout;
    EXPECT_EQ(t.clock.millis() / 1000, c.timeout) << c.timeout;
    EXPECT_EQ(count_of(t.text(), kIdleWarning), 1) << c.timeout;
    EXPECT_EQ(t.before_exit_calls, 1);
  }
}

TEST(Kernel, InactivityWarningComesAtItsTime) {
  KernelGame t;
  t.clock.advance_seconds(169);
  t.door.kernel();
  EXPECT_EQ(count_of(t.text(), kIdleWarning), 0);
  t.clock.advance_seconds(1);
  t.door.kernel();
  t.door.kernel();
  EXPECT_EQ(count_of(t.text(), kIdleWarning), 1);
}

TEST(Kernel, AKeyResetsInactivityAndItsWarning) {
  KernelGame t;
  t.clock.advance_seconds(190);
  t.door.kernel();
  EXPECT_EQ(count_of(t.text(), kIdleWarning), 1);
  t.types("k");
  EXPECT_EQ(t.door.get_key(false), 'k');
  t.clock.advance_seconds(190);  // 380 s since the start, 190 since the key
  EXPECT_EQ(t.run([&] { t.door.kernel(); }), std::nullopt);
  EXPECT_EQ(count_of(t.text(), kIdleWarning), 2);
  t.clock.advance_seconds(10);
  EXPECT_EQ(t.run([&] { t.door.kernel(); }), kErrorlevelInactivity);
}

// The door waits on something else than the caller: the caller is not idle meanwhile.
TEST(Kernel, AnInactivityHoldStopsTheIdleClock) {
  struct Case {
    const char* name;
    bool key_during_hold;
    int64_t idle_after_hold;  // seconds
  };
  for (const Case c : {Case{"no key meanwhile", false, 100}, Case{"a key meanwhile", true, 0}}) {
    SCOPED_TRACE(c.name);
    KernelGame t;  // 200 seconds
    t.clock.advance_seconds(100);
    EXPECT_EQ(t.run([&] {
      const InactivityHold hold(t.door);
      for (int i = 0; i < 8; ++i) {
        t.clock.advance_seconds(100);
        t.door.kernel();
        if (c.key_during_hold && i == 3) {
          t.types("k");
          t.door.kernel();
        }
      }
    }),
              std::nullopt);
    EXPECT_EQ(count_of(t.text(), kIdleWarning), 0);
    t.clock.advance_seconds(200 - c.idle_after_hold - 1);
    EXPECT_EQ(t.run([&] { t.door.kernel(); }), std::nullopt);
    t.clock.advance_seconds(1);
    EXPECT_EQ(t.run([&] { t.door.kernel(); }), kErrorlevelInactivity);
  }
}

}  // namespace
}  // namespace kit
