#include "kit/local_console.h"

#include <poll.h>
#include <unistd.h>

namespace kit {

LocalConsole::LocalConsole() {
  if (isatty(0) && tcgetattr(0, &saved_) == 0) {
    termios raw = saved_;
    cfmakeraw(&raw);
    raw.c_oflag |= OPOST;
    if (tcsetattr(0, TCSANOW, &raw) == 0) raw_ = true;
  }
}

LocalConsole::~LocalConsole() { restore(); }

void LocalConsole::restore() {
  if (raw_) tcsetattr(0, TCSANOW, &saved_);
  raw_ = false;
}

void LocalConsole::send(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(1, bytes.data(), bytes.size());
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::optional<unsigned char> LocalConsole::receive() {
  pollfd p{0, POLLIN, 0};
  if (poll(&p, 1, 0) <= 0) return std::nullopt;
  unsigned char c;
  ssize_t n = ::read(0, &c, 1);
  if (n <= 0) {
    open_ = false;
    return std::nullopt;
  }
  return c;
}

void LocalConsole::status_line(std::string_view) {}

}  // namespace kit
