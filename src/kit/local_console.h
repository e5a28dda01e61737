// The terminal the program was started in, for a sysop playing locally: raw keys
// from the keyboard, CP437 output translated to UTF-8, a status line at the bottom.
#pragma once

#include <termios.h>

#include <string>

#include "kit/connection.h"
#include "kit/cp437.h"

namespace kit {

class LocalConsole : public Connection {
 public:
  // The program's own terminal: keys from fd 0, the screen on fd 1.
  LocalConsole();
  LocalConsole(int in_fd, int out_fd);
  ~LocalConsole() override;
  void send(std::string_view bytes) override;
  std::optional<unsigned char> receive() override;
  bool carrier() override { return open_; }
  int wait_fd() const override { return in_fd_; }
  bool is_local() const override { return true; }
  // Draws text in reverse video on row 25, below the game's rows 1 to 24, and puts
  // the cursor and colour back as they were.
  void status_line(std::string_view text) override;
  void restore() override;
  // Takes the terminal again after another program ran on it.
  void resume() override;

 private:
  void take_terminal();
  void write_out(std::string_view bytes);
  void draw_status();

  int in_fd_;
  int out_fd_;
  termios saved_{};
  bool raw_ = false;
  bool open_ = true;
  bool restored_ = false;
  Cp437ToUtf8 translator_;
  std::string status_;  // redrawn after the game erases the screen
};

}  // namespace kit
