#include "kit/clock.h"

#include <poll.h>

#include <cerrno>
#include <chrono>

namespace kit {

int64_t RealClock::millis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t RealClock::ticks() {
  return static_cast<int64_t>(millis() * kTicksPerSecond / 1000.0);
}

std::time_t RealClock::now() {
  return std::time(nullptr);
}

bool RealClock::wait_for_input(int fd, int limit_ms) {
  pollfd p{fd, POLLIN, 0};
  int n = poll(fd >= 0 ? &p : nullptr, fd >= 0 ? 1 : 0, limit_ms);
  if (n < 0 && errno == EINTR) return false;
  return n > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

bool FakeClock::wait_for_input(int, int limit_ms) {
  // Scripted input is always already there or never comes: waiting just lets time pass.
  ms_ += limit_ms;
  waited_ms_ += limit_ms;
  return false;
}

}  // namespace kit
