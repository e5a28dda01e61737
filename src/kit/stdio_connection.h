// A remote caller that the BBS joined to standard input and output. Bytes pass
// unchanged; a terminal on the input (a pty left in cooked mode) is put in raw mode
// for the call and given back as it was found on every way out.
#pragma once

#include <termios.h>

#include <array>
#include <cstddef>

#include "kit/connection.h"
#include "kit/fd_io.h"

namespace kit {

class StdioConnection : public Connection {
 public:
  StdioConnection(int in_fd = 0, int out_fd = 1);
  ~StdioConnection() override;
  StdioConnection(const StdioConnection&) = delete;
  StdioConnection& operator=(const StdioConnection&) = delete;

  void send(std::string_view bytes) override;
  std::optional<unsigned char> receive() override;
  // Lost at end of input and after a write or read error (EPIPE among them).
  bool carrier() override { return open_; }
  int wait_fd() const override { return open_ ? in_ : -1; }
  void restore() override;
  void resume() override;
  bool raw() const { return raw_; }

 private:
  void make_raw();

  int in_;
  int out_;
  termios saved_{};
  bool is_terminal_ = false;
  bool raw_ = false;
  bool open_ = true;
  BufferedReader reader_;
};

}  // namespace kit
