// A caller on the telnet socket a BBS left open for the door (DOOR32.SYS comm type 2):
// binary transmission both ways, IAC doubled on output, commands and negotiations
// taken out of the input, CR NUL and CR LF one Enter. Carrier is the socket closing.
#pragma once

#include <array>
#include <deque>
#include <string>

#include "kit/connection.h"

struct telnet_t;
union telnet_event_t;

namespace kit {

class TelnetConnection : public Connection {
 public:
  // Takes over the open socket fd (closed on hang_up and when the connection goes).
  explicit TelnetConnection(int fd);
  ~TelnetConnection() override;
  TelnetConnection(const TelnetConnection&) = delete;
  TelnetConnection& operator=(const TelnetConnection&) = delete;

  void send(std::string_view bytes) override;
  std::optional<unsigned char> receive() override;
  bool carrier() override { return open_; }
  int wait_fd() const override { return open_ ? fd_ : -1; }
  // A program started on the line talks to the caller on the socket itself.
  int child_stdio_fd() const override { return fd_; }
  void hang_up() override;

 private:
  static void on_event(telnet_t* telnet, telnet_event_t* event, void* self);
  void received_data(const char* bytes, std::size_t size);
  void write_wire(const char* bytes, std::size_t size);

  int fd_;
  telnet_t* telnet_ = nullptr;
  bool open_ = true;
  bool after_cr_ = false;  // the last data byte was CR: a NUL or LF right after it is dropped
  std::deque<unsigned char> keys_;
  std::array<unsigned char, 512> buffer_{};
};

}  // namespace kit
