// Time as the door sees it: the PC tick counter (18.2 a second), the wall clock, and
// waiting for the caller's input. The real clock blocks in poll(); the fake one jumps.
#pragma once

#include <fcntl.h>

#include <cstdint>
#include <ctime>
#include <functional>

namespace kit {

inline constexpr double kTicksPerSecond = 18.2;

class Clock {
 public:
  virtual ~Clock() = default;
  // Ticks since an arbitrary start, monotonic, 18.2 a second.
  virtual int64_t ticks() = 0;
  // Wall-clock time in seconds since the epoch (local time is derived from it).
  virtual std::time_t now() = 0;
  // Milliseconds since an arbitrary start, monotonic.
  virtual int64_t millis() = 0;
  // Waits until fd is readable or limit_ms have passed; fd -1 waits for nothing.
  // Returns true when fd became readable.
  virtual bool wait_for_input(int fd, int limit_ms) = 0;
  // Waits until the open file description lock `range` on fd is taken (an F_OFD_SETLKW
  // that the kernel queues) or limit_ms have passed, so that the caller can do its
  // periodic work between waits. True when taken; false when the time passed, a signal
  // came, or the lock cannot be had (errno says which: EINTR for the first two).
  virtual bool wait_for_lock(int fd, struct flock& range, int limit_ms) = 0;
};

class RealClock : public Clock {
 public:
  int64_t ticks() override;
  std::time_t now() override;
  int64_t millis() override;
  bool wait_for_input(int fd, int limit_ms) override;
  bool wait_for_lock(int fd, struct flock& range, int limit_ms) override;
};

// Test clock: time moves only when someone waits or the test advances it.
class FakeClock : public Clock {
 public:
  explicit FakeClock(std::time_t start = 1766361600 /* 2025-12-22 00:00 UTC */)
      : wall_start_(start) {}
  int64_t ticks() override { return static_cast<int64_t>(ms_ * kTicksPerSecond / 1000.0); }
  std::time_t now() override { return wall_start_ + static_cast<std::time_t>(ms_ / 1000); }
  int64_t millis() override { return ms_; }
  bool wait_for_input(int fd, int limit_ms) override;
  // The lock is tried at once; when it is held, the time passes (on_wait runs then, as
  // the other copies' doings would), and it is tried again at the end of the wait, as
  // the kernel hands a lock to its waiter the moment the holder lets it go.
  bool wait_for_lock(int fd, struct flock& range, int limit_ms) override;
  // Runs after the time of every wait has passed: a test's other copies act there.
  std::function<void()> on_wait;
  void advance_ms(int64_t ms) { ms_ += ms; }
  void advance_seconds(int64_t s) { ms_ += s * 1000; }
  void set_now(std::time_t t) { wall_start_ = t - static_cast<std::time_t>(ms_ / 1000); }
  int64_t waited_ms() const { return waited_ms_; }

 private:
  std::time_t wall_start_;
  int64_t ms_ = 0;
  int64_t waited_ms_ = 0;
};

}  // namespace kit
