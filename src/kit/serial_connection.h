// A caller on a serial line: the descriptor a BBS left open (DOOR32.SYS comm type 1)
// or the device of the SerialPort keyword. Raw 8N1 through termios, carrier from the
// DCD line (a line without modem signals, a pty among them, loses carrier when it
// closes).
#pragma once

#include <termios.h>

#include <array>
#include <cstddef>
#include <string>

#include "kit/connection.h"
#include "kit/fd_io.h"

namespace kit {

class SerialConnection : public Connection {
 public:
  // Takes the line on fd; the BBS's settings are given back on restore(). bps 0
  // keeps the speed the line has.
  SerialConnection(int fd, long bps, bool owned);
  ~SerialConnection() override;
  SerialConnection(const SerialConnection&) = delete;
  SerialConnection& operator=(const SerialConnection&) = delete;

  // Opens the device (without making it the door's controlling terminal); -1 and
  // errno when it cannot be opened or is no terminal.
  static int open_device(const std::string& device);

  void send(std::string_view bytes) override;
  std::optional<unsigned char> receive() override;
  bool carrier() override;
  int wait_fd() const override { return open_ ? fd_ : -1; }
  int child_stdio_fd() const override { return fd_; }
  void restore() override;
  void resume() override;
  // Drops DTR, which a modem takes as the order to hang up.
  void hang_up() override;

 private:
  void take_line();

  int fd_;
  long bps_;
  bool owned_;
  termios saved_{};
  bool have_saved_ = false;
  bool taken_ = false;
  bool open_ = true;
  BufferedReader reader_;
};

}  // namespace kit
