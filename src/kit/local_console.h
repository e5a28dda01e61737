// The terminal the program was started in, for a sysop playing locally: raw keys
// from the keyboard, CP437 output translated to UTF-8, a status line below the game's
// 24 rows, or in the window title on a terminal too short to give it a row of its own.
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
  // the cursor and colour back as they were. A terminal of fewer than 25 rows has no
  // row to spare: there the text becomes the window title. A change of the terminal's
  // size (SIGWINCH) moves it at the next output or status line.
  void status_line(std::string_view text) override;
  void restore() override;
  // Takes the terminal again after another program ran on it.
  void resume() override;

 private:
  void take_terminal();
  void write_out(std::string_view bytes);
  void draw_status();
  // True when the terminal has a row 25 for the status line (or cannot say how many
  // rows it has, as a file or a pipe cannot).
  bool has_status_row() const;
  // Measures the terminal again after it changed size and moves the status line where
  // the new size puts it; false when the size has not changed (nothing drawn).
  bool follow_resize();
  void draw_title();
  // Puts back the title the terminal had before the status line took it.
  void give_title_back();

  int in_fd_;
  int out_fd_;
  termios saved_{};
  bool raw_ = false;
  bool open_ = true;
  bool restored_ = false;
  bool on_status_row_ = true;  // false: the status line is the window title
  bool title_saved_ = false;   // the terminal's own title is pushed, to be put back
  unsigned resizes_seen_ = 0;
  Cp437ToUtf8 translator_;
  std::string status_;  // redrawn after the game erases the screen
  std::string title_;   // the status line as the window title shows it now
};

}  // namespace kit
