// The terminal the program was started in, for a sysop playing locally: raw keys
// from the keyboard, CP437 output translated to UTF-8, a status line at the bottom.
#pragma once

#include <termios.h>

#include "kit/connection.h"

namespace kit {

class LocalConsole : public Connection {
 public:
  LocalConsole();
  ~LocalConsole() override;
  void send(std::string_view bytes) override;
  std::optional<unsigned char> receive() override;
  bool carrier() override { return open_; }
  int wait_fd() const override { return 0; }
  bool is_local() const override { return true; }
  void status_line(std::string_view text) override;
  void restore() override;

 private:
  termios saved_{};
  bool raw_ = false;
  bool open_ = true;
};

}  // namespace kit
