#include "kit/local_console.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace kit {
namespace {

constexpr int kStatusWidth = 80;
// The game keeps rows 1-24; row 25 is the sysop's status line.
constexpr const char* kGameRows = "\x1b[1;24r";

}  // namespace

LocalConsole::LocalConsole() : LocalConsole(0, 1) {}

LocalConsole::LocalConsole(int in_fd, int out_fd) : in_fd_(in_fd), out_fd_(out_fd) {
  take_terminal();
}

void LocalConsole::take_terminal() {
  if (isatty(in_fd_) && tcgetattr(in_fd_, &saved_) == 0) {
    termios raw = saved_;
    cfmakeraw(&raw);
    raw.c_oflag |= OPOST;
    if (tcsetattr(in_fd_, TCSANOW, &raw) == 0) raw_ = true;
  }
  restored_ = false;
  write_out(kGameRows);
}

void LocalConsole::resume() {
  if (!restored_) return;
  take_terminal();
  draw_status();
}

LocalConsole::~LocalConsole() {
  restore();
}

void LocalConsole::restore() {
  if (restored_) return;
  restored_ = true;
  translator_.reset();
  // Colours off, whole screen scrolling again, the status line wiped, cursor shown,
  // and the shell's prompt on a fresh line below whatever the game left.
  write_out(
      "\x1b[0m\x1b"
      "7\x1b[r\x1b[25;1H\x1b[2K\x1b"
      "8\x1b[?25h\r\n");
  if (raw_) tcsetattr(in_fd_, TCSANOW, &saved_);
  raw_ = false;
}

void LocalConsole::write_out(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(out_fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void LocalConsole::send(std::string_view bytes) {
  write_out(translator_.translate(bytes));
  if (translator_.erased_screen()) draw_status();
}

void LocalConsole::status_line(std::string_view text) {
  status_.assign(text.substr(0, kStatusWidth));
  draw_status();
}

void LocalConsole::draw_status() {
  if (restored_ || status_.empty()) return;
  // DECSC/DECRC keep the game's cursor and colour; the text is shown as glyphs so a
  // caller's name can never act as a control.
  std::string out =
      "\x1b"
      "7\x1b[25;1H\x1b[0;7m";
  for (unsigned char c : status_) out += cp437_glyph(c);
  out.append(static_cast<std::size_t>(kStatusWidth) - status_.size(), ' ');
  out +=
      "\x1b[0m\x1b"
      "8";
  write_out(out);
}

std::optional<unsigned char> LocalConsole::receive() {
  pollfd p{in_fd_, POLLIN, 0};
  if (poll(&p, 1, 0) <= 0) return std::nullopt;
  unsigned char c;
  ssize_t n = ::read(in_fd_, &c, 1);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return std::nullopt;
  if (n <= 0) {
    open_ = false;
    return std::nullopt;
  }
  return c;
}

}  // namespace kit
