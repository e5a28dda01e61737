// A remote caller that the BBS joined to standard input and output.
#pragma once

#include <termios.h>

#include "kit/connection.h"

namespace kit {

class StdioConnection : public Connection {
 public:
  StdioConnection(int in_fd = 0, int out_fd = 1);
  ~StdioConnection() override;
  void send(std::string_view bytes) override;
  std::optional<unsigned char> receive() override;
  bool carrier() override;
  int wait_fd() const override { return in_; }
  void restore() override;

 private:
  int in_;
  int out_;
  termios saved_{};
  bool raw_ = false;
  bool open_ = true;
};

}  // namespace kit
