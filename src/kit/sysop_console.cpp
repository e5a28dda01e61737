// The sysop's console while a remote caller plays: the caller's screen shown on the
// program's own terminal (CP437 as UTF-8, with the status line), and the sysop's keys.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "kit/door_kit.h"
#include "kit/local_console.h"
#include "kit/markup.h"

namespace kit {
namespace {

constexpr int kMinutesPerKey = 5;
constexpr int kHelpMs = 10000;

// AVATAR codes the console (an ANSI terminal) would show as garbage.
bool has_avatar_codes(std::string_view bytes) {
  return bytes.find_first_of("\x16\x19") != std::string_view::npos;
}

}  // namespace

void DoorKit::open_sysop_console() {
  if (console_ || session.connect_speed == 0) return;
  // A caller on stdio may be on the program's own terminal (a BBS that runs doors on
  // a pty): only a configured console is the sysop's then.
  const bool line_of_its_own = connection_->child_stdio_fd() >= 0;
  const std::string device = !config.sysop_console.empty() ? config.sysop_console
                             : line_of_its_own             ? "/dev/tty"
                                                           : "";
  if (device.empty()) return;
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0 || !isatty(fd)) {
    // No terminal of its own (a BBS daemon) is the usual case, worth a line only when
    // the sysop asked for one.
    if (!config.sysop_console.empty()) {
      log_.write(clock_.now(), "no sysop console on " + device + ": " +
                                   (fd < 0 ? std::strerror(errno) : "not a terminal"));
    }
    if (fd >= 0) ::close(fd);
    return;
  }
  console_ = std::make_unique<LocalConsole>(fd, fd);
}

void DoorKit::mirror(std::string_view bytes) {
  if (!console_) return;
  if (has_avatar_codes(bytes)) {
    ScreenBuffer now;
    screen_.save(now);
    console_->send(render_ansi(now));
    console_attribute_ = now.attr;
  } else {
    console_->send(bytes);
  }
}

void DoorKit::mirror_attribute(uint8_t attribute) {
  if (!console_) return;
  const std::string codes = ansi_attribute_codes(console_attribute_, attribute);
  if (!codes.empty()) console_->send(codes);
  console_attribute_ = attribute;
}

void DoorKit::check_sysop_keys() {
  if (!console_ || chatting_) return;
  while (auto key = console_->receive()) sysop_key(*key);
}

void DoorKit::sysop_key(unsigned char key) {
  switch (key) {
    case 'c':
    case 'C':
      chat();
      break;
    case '+':
    case '-':
      give_time(key == '+' ? kMinutesPerKey : -kMinutesPerKey);
      log_.write(clock_.now(), std::string("the sysop ") + (key == '+' ? "gave" : "took") + " " +
                                   std::to_string(kMinutesPerKey) + " minutes");
      last_status_ms_ = -1;
      break;
    case 'h':
    case 'H':
      if (!exiting_) exit_reason_ = ExitReason::Sysop;
      exit(kErrorlevelSysop, true, ExitReason::Sysop);
    case '?':
      help_until_ms_ = clock_.millis() + kHelpMs;
      last_status_ms_ = -1;
      break;
    default:
      break;  // the console's other keys are nobody's
  }
}

}  // namespace kit
