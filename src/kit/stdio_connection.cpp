/*
 * Passes the caller's bytes over two descriptors and, when the input is a terminal, switches it
 * between raw and saved settings; raw_ makes a repeated restore() or resume() harmless.
 */
#include "kit/stdio_connection.h"

#include <unistd.h>

#include "kit/fd_io.h"

namespace kit {

StdioConnection::StdioConnection(int in_fd, int out_fd) : in_(in_fd), out_(out_fd) {
  // True only when the settings were also saved, so restore() has something real to give back.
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

void StdioConnection::send(std::string_view bytes) {
  if (open_ && !write_all(out_, bytes)) open_ = false;
}

std::optional<unsigned char> StdioConnection::receive() {
  return reader_.next(in_, open_);
}

}  // namespace kit
