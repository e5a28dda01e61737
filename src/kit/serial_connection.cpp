/*
 * Holds a terminal line in raw mode for the length of a call. take_line() builds its settings from
 * saved_, which the constructor fills first; restore() and resume() give the line up and take it
 * back around another program, with taken_ telling which state it is in. A failed write, a lost
 * carrier or hang_up() clears open_, and send() then drops its bytes.
 */
#include "kit/serial_connection.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "kit/fd_io.h"

namespace kit {
namespace {

struct Speed {
  long bps;
  speed_t code;
};

const Speed kSpeeds[] = {{300, B300},       {1200, B1200},     {2400, B2400},
                         {4800, B4800},     {9600, B9600},     {19200, B19200},
                         {38400, B38400},   {57600, B57600},   {115200, B115200},
                         {230400, B230400}, {460800, B460800}, {921600, B921600}};

}  // namespace

int SerialConnection::open_device(const std::string& device) {
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  if (!isatty(fd)) {
    ::close(fd);
    // Set after close(), which may change errno itself.
    errno = ENOTTY;
    return -1;
  }
  return fd;
}

SerialConnection::SerialConnection(int fd, long bps, bool owned)
    : fd_(fd), bps_(bps), owned_(owned) {
  have_saved_ = tcgetattr(fd_, &saved_) == 0;
  take_line();
}

SerialConnection::~SerialConnection() {
  restore();
  if (owned_) ::close(fd_);
}

void SerialConnection::take_line() {
  // Without saved settings there is nothing to start from or give back, so the line stays as it
  // is.
  if (!have_saved_) return;
  termios raw = saved_;
  cfmakeraw(&raw);
  raw.c_cflag |= CREAD | CRTSCTS | HUPCL;
  raw.c_cflag &= ~CLOCAL;  // the modem's carrier counts
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // A speed not in the table, 0 among them, leaves the saved one; 19200 sets B19200 both ways.
  for (const Speed& s : kSpeeds) {
    if (s.bps == bps_) {
      cfsetispeed(&raw, s.code);
      cfsetospeed(&raw, s.code);
    }
  }
  taken_ = tcsetattr(fd_, TCSANOW, &raw) == 0;
}

void SerialConnection::restore() {
  // TCSADRAIN lets output already written go out before the settings change.
  if (taken_) tcsetattr(fd_, TCSADRAIN, &saved_);
  taken_ = false;
}

void SerialConnection::resume() {
  if (!taken_) take_line();
}

bool SerialConnection::carrier() {
  if (!open_) return false;
  int signals = 0;
  // Lines without modem signals (a pty) answer ENOTTY or EINVAL: only closing counts.
  if (ioctl(fd_, TIOCMGET, &signals) == 0 && (signals & TIOCM_CAR) == 0) open_ = false;
  return open_;
}

void SerialConnection::send(std::string_view bytes) {
  if (open_ && !write_all(fd_, bytes)) open_ = false;
}

std::optional<unsigned char> SerialConnection::receive() {
  return reader_.next(fd_, open_);
}

void SerialConnection::hang_up() {
  int dtr = TIOCM_DTR;
  ioctl(fd_, TIOCMBIC, &dtr);
  open_ = false;
}

}  // namespace kit
