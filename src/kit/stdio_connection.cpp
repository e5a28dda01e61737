#include "kit/stdio_connection.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace kit {
namespace {

constexpr int kWriteStallMs = 30000;  // a caller that takes no output this long is gone

}  // namespace

StdioConnection::StdioConnection(int in_fd, int out_fd) : in_(in_fd), out_(out_fd) {
  is_terminal_ = isatty(in_) && tcgetattr(in_, &saved_) == 0;
  make_raw();
}

StdioConnection::~StdioConnection() {
  restore();
}

void StdioConnection::make_raw() {
  if (!is_terminal_ || raw_) return;
  termios raw = saved_;
  cfmakeraw(&raw);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(in_, TCSANOW, &raw) == 0) raw_ = true;
}

void StdioConnection::restore() {
  if (raw_) tcsetattr(in_, TCSADRAIN, &saved_);
  raw_ = false;
}

void StdioConnection::resume() {
  make_raw();
}

bool StdioConnection::wait_writable() {
  pollfd p{out_, POLLOUT, 0};
  int n;
  do {
    n = poll(&p, 1, kWriteStallMs);
  } while (n < 0 && errno == EINTR);
  return n > 0 && (p.revents & POLLOUT) != 0;
}

void StdioConnection::send(std::string_view bytes) {
  while (open_ && !bytes.empty()) {
    ssize_t n = ::write(out_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && wait_writable()) {
      continue;
    } else {
      open_ = false;  // EPIPE, EIO after a hang-up, or a line that takes nothing
    }
  }
}

std::optional<unsigned char> StdioConnection::receive() {
  if (next_ < buffered_) return buffer_[next_++];
  if (!open_) return std::nullopt;
  pollfd p{in_, POLLIN, 0};
  if (poll(&p, 1, 0) <= 0) return std::nullopt;
  ssize_t n = ::read(in_, buffer_.data(), buffer_.size());
  if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return std::nullopt;
  if (n <= 0) {
    open_ = false;  // end of input, or EIO from a pty whose other side hung up
    return std::nullopt;
  }
  buffered_ = static_cast<std::size_t>(n);
  next_ = 1;
  return buffer_[0];
}

}  // namespace kit
