// A caller on a socket that carries the caller's bytes as they are: the socket a BBS
// names in DOOR32.SYS when it speaks telnet to the caller itself (Synchronet's Socket
// I/O), or when the sysop says Telnet No. No negotiation is sent, every byte read is
// a key (0xFF among them) and every byte sent goes out unchanged. Carrier is the
// socket closing.
#pragma once

#include "kit/connection.h"
#include "kit/fd_io.h"

namespace kit {

class SocketConnection : public Connection {
 public:
  // Takes over the open socket fd (closed on hang_up and when the connection goes).
  explicit SocketConnection(int fd) : fd_(fd) {}
  ~SocketConnection() override;
  SocketConnection(const SocketConnection&) = delete;
  SocketConnection& operator=(const SocketConnection&) = delete;

  void send(std::string_view bytes) override;
  std::optional<unsigned char> receive() override { return reader_.next(fd_, open_); }
  bool carrier() override { return open_; }
  int wait_fd() const override { return open_ ? fd_ : -1; }
  // A program started on the line talks to the caller on the socket itself.
  int child_stdio_fd() const override { return fd_; }
  void hang_up() override;

 private:
  int fd_;
  bool open_ = true;
  BufferedReader reader_;
};

}  // namespace kit
