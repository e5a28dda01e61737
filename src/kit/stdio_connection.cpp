#include "kit/stdio_connection.h"

#include <poll.h>
#include <unistd.h>

namespace kit {

StdioConnection::StdioConnection(int in_fd, int out_fd) : in_(in_fd), out_(out_fd) {
  if (isatty(in_) && tcgetattr(in_, &saved_) == 0) {
    termios raw = saved_;
    cfmakeraw(&raw);
    if (tcsetattr(in_, TCSANOW, &raw) == 0) raw_ = true;
  }
}

StdioConnection::~StdioConnection() { restore(); }

void StdioConnection::restore() {
  if (raw_) tcsetattr(in_, TCSANOW, &saved_);
  raw_ = false;
}

void StdioConnection::send(std::string_view bytes) {
  while (open_ && !bytes.empty()) {
    ssize_t n = ::write(out_, bytes.data(), bytes.size());
    if (n <= 0) {
      open_ = false;
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::optional<unsigned char> StdioConnection::receive() {
  if (!open_) return std::nullopt;
  pollfd p{in_, POLLIN, 0};
  if (poll(&p, 1, 0) <= 0) return std::nullopt;
  unsigned char c;
  ssize_t n = ::read(in_, &c, 1);
  if (n <= 0) {
    open_ = false;
    return std::nullopt;
  }
  return c;
}

bool StdioConnection::carrier() { return open_; }

}  // namespace kit
