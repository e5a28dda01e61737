// What a caller's terminal would show: bytes from the door rendered by libvterm into
// rows of text and cell colours, with the lines that scrolled off kept in order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace e2e {

// A cell's colour as the terminal holds it: ANSI palette indexes (0 black, 1 red, ...,
// 7 white) with bold and blink, the terminal's defaults taken as white on black.
struct CellColour {
  int fg = 7;
  int bg = 0;
  bool bold = false;
  bool blink = false;
  // The same colour as a PC text attribute (bright = bold, blink = bit 7).
  uint8_t pc_attribute() const;
  bool operator==(const CellColour&) const = default;
};

class TerminalScreen {
 public:
  // utf8 on for the local console (which translates CP437); off to show raw bytes.
  TerminalScreen(int rows, int cols, bool utf8);
  ~TerminalScreen();
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  void feed(std::string_view bytes);
  // Called with the terminal's answers to queries (cursor reports and the like).
  void on_answer(std::function<void(std::string_view)> answer) { answer_ = std::move(answer); }

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  // The window dragged to a new size: rows pushed off the top join the history.
  void resize(int rows, int cols);
  // The window title the program last set (OSC 0 or 2), empty when none.
  const std::string& title() const { return title_; }
  // One row as UTF-8 text, trailing blanks removed.
  std::string row(int r) const;
  // Every row joined by '\n', trailing blank rows removed.
  std::string text() const;
  // The rows that scrolled off the top, then the screen: everything shown so far
  // since the last clear of the whole screen.
  std::string history_and_text() const;
  CellColour colour(int r, int c) const;
  int cursor_row() const;
  int cursor_col() const;

 private:
  static int push_line(int cols, const void* cells, void* self);
  static int set_property(int prop, const void* value, void* self);
  static void output(const char* bytes, size_t len, void* self);

  int rows_;
  int cols_;
  VTerm* vt_;
  VTermScreen* screen_;
  std::vector<std::string> scrolled_;
  std::string title_;
  std::function<void(std::string_view)> answer_;
};

}  // namespace e2e
