#include "kit/clock.h"

#include <poll.h>
#include <signal.h>
#include <sys/time.h>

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

namespace {

void on_lock_alarm(int) {}

// SIGALRM breaks off a blocked lock wait (no SA_RESTART) and does nothing else.
void install_lock_alarm() {
  static const bool installed = [] {
    struct sigaction action {};
    action.sa_handler = on_lock_alarm;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGALRM, &action, nullptr);
    return true;
  }();
  (void)installed;
}

void set_alarm(int every_ms) {
  itimerval timer{};
  timer.it_value.tv_sec = every_ms / 1000;
  timer.it_value.tv_usec = (every_ms % 1000) * 1000;
  // Again and again: an alarm that lands before the wait has begun must not leave the
  // wait without an end.
  timer.it_interval = timer.it_value;
  setitimer(ITIMER_REAL, &timer, nullptr);
}

}  // namespace

bool RealClock::wait_for_lock(int fd, struct flock& range, int limit_ms) {
  if (fcntl(fd, F_OFD_SETLK, &range) == 0) return true;
  if (errno != EAGAIN && errno != EACCES) return false;
  if (limit_ms <= 0) {
    errno = EINTR;
    return false;
  }
  install_lock_alarm();
  set_alarm(limit_ms);
  const bool taken = fcntl(fd, F_OFD_SETLKW, &range) == 0;
  const int error = errno;
  set_alarm(0);
  errno = error;
  return taken;
}

bool FakeClock::wait_for_input(int, int limit_ms) {
  // Scripted input is always already there or never comes: waiting just lets time pass.
  ms_ += limit_ms;
  waited_ms_ += limit_ms;
  if (on_wait) on_wait();
  return false;
}

bool FakeClock::wait_for_lock(int fd, struct flock& range, int limit_ms) {
  if (fcntl(fd, F_OFD_SETLK, &range) == 0) return true;
  if (errno != EAGAIN && errno != EACCES) return false;
  wait_for_input(-1, limit_ms);
  if (fcntl(fd, F_OFD_SETLK, &range) == 0) return true;
  if (errno == EAGAIN || errno == EACCES) errno = EINTR;
  return false;
}

}  // namespace kit
