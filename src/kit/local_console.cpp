#include "kit/local_console.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "kit/signals.h"

namespace kit {
namespace {

constexpr int kStatusWidth = 80;
constexpr int kStatusRow = 25;
// The game keeps rows 1-24; row 25 is the sysop's status line. DECSC/DECRC around a
// change of the scrolling region keep the game's cursor where it was.
constexpr const char* kGameRows = "\x1b[1;24r";
constexpr const char* kKeepGameRows =
    "\x1b"
    "7\x1b[1;24r\x1b"
    "8";
constexpr const char* kWholeScreen =
    "\x1b"
    "7\x1b[r\x1b"
    "8";
// xterm's title stack: the terminal's own title is pushed before the first status line
// and popped at the end; the title is blanked first for terminals without the stack.
constexpr const char* kPushTitle = "\x1b[22;0t";
constexpr const char* kPopTitle = "\x1b]2;\x07\x1b[23;0t";

// The status text as a window title: glyphs only (a name can never act as a control),
// the columns' runs of blanks closed up.
std::string title_of(std::string_view status) {
  std::string title;
  for (unsigned char c : status) {
    if (c == ' ' && (title.empty() || title.back() == ' ')) continue;
    title += cp437_glyph(c);
  }
  while (!title.empty() && title.back() == ' ') title.pop_back();
  return title;
}

}  // namespace

LocalConsole::LocalConsole() : LocalConsole(0, 1) {}

LocalConsole::LocalConsole(int in_fd, int out_fd) : in_fd_(in_fd), out_fd_(out_fd) {
  take_terminal();
}

bool LocalConsole::has_status_row() const {
  winsize size{};
  if (ioctl(out_fd_, TIOCGWINSZ, &size) != 0 || size.ws_row == 0) return true;
  return size.ws_row >= kStatusRow;
}

void LocalConsole::take_terminal() {
  if (isatty(in_fd_) && tcgetattr(in_fd_, &saved_) == 0) {
    termios raw = saved_;
    cfmakeraw(&raw);
    raw.c_oflag |= OPOST;
    if (tcsetattr(in_fd_, TCSANOW, &raw) == 0) raw_ = true;
  }
  restored_ = false;
  resizes_seen_ = window_resizes();
  on_status_row_ = has_status_row();
  if (on_status_row_) write_out(kGameRows);
}

bool LocalConsole::follow_resize() {
  if (restored_ || resizes_seen_ == window_resizes()) return false;
  resizes_seen_ = window_resizes();
  const bool row = has_status_row();
  if (row != on_status_row_) {
    on_status_row_ = row;
    if (row) give_title_back();
    write_out(row ? kKeepGameRows : kWholeScreen);
  }
  draw_status();
  return true;
}

void LocalConsole::give_title_back() {
  if (title_saved_) write_out(kPopTitle);
  title_saved_ = false;
  title_.clear();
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
  // Colours off, whole screen scrolling again, the status line wiped (on a short
  // terminal row 25 would be the game's last row: the title is given back instead),
  // cursor shown, and the shell's prompt on a fresh line below whatever the game left.
  std::string out =
      "\x1b[0m\x1b"
      "7\x1b[r";
  if (on_status_row_) out += "\x1b[25;1H\x1b[2K";
  out +=
      "\x1b"
      "8\x1b[?25h\r\n";
  write_out(out);
  give_title_back();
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
  follow_resize();
  write_out(translator_.translate(bytes));
  if (translator_.erased_screen()) draw_status();
}

void LocalConsole::status_line(std::string_view text) {
  status_.assign(text.substr(0, kStatusWidth));
  if (!follow_resize()) draw_status();
}

void LocalConsole::draw_status() {
  if (restored_ || status_.empty()) return;
  if (!on_status_row_) {
    draw_title();
    return;
  }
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

// The title stays on the screen whatever the game draws: it is sent again only when
// its text changes.
void LocalConsole::draw_title() {
  std::string title = title_of(status_);
  if (title_saved_ && title == title_) return;
  std::string out = title_saved_ ? "" : kPushTitle;
  title_saved_ = true;
  out += "\x1b]2;" + title + "\x07";
  write_out(out);
  title_ = std::move(title);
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
