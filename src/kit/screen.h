// The kit's local screen: 80x25 cells of CP437 character and attribute, fed by one
// interpreter for the ANSI and AVATAR codes of everything sent to the caller.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kit {

struct Cell {
  unsigned char ch = ' ';
  uint8_t attr = 7;
  bool operator==(const Cell&) const = default;
};

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;

struct ScreenBuffer {
  std::array<Cell, kScreenColumns * kScreenRows> cells{};
  int row = 0;
  int col = 0;
  uint8_t attr = 7;
};

// True for the bytes the screen keeps as glyphs in a cell; every other byte is a
// control the interpreter acts on (or drops).
bool is_screen_glyph(unsigned char c);

class ScreenModel {
 public:
  ScreenModel();
  // Interprets bytes as a BBS terminal would: CP437 text, CR/LF/BS/TAB/FF, ANSI CSI
  // sequences (cursor, erase, SGR, save/restore) and AVATAR codes. A sequence split
  // between two calls is finished by the next one.
  void feed(std::string_view bytes);
  void set_attribute(uint8_t attr);
  // Blanks every cell in the current attribute and homes the cursor.
  void clear();

  const Cell& at(int row, int col) const { return cells_[row * kScreenColumns + col]; }
  int cursor_row() const { return pen_.row; }
  int cursor_col() const { return pen_.col; }
  uint8_t attribute() const { return pen_.attr; }

  // One row as CP437 bytes with trailing blanks removed.
  std::string row_text(int row) const;
  // All rows joined with '\n', trailing blank rows removed.
  std::string text() const;

  void save(ScreenBuffer& buffer) const;
  void load(const ScreenBuffer& buffer);

 private:
  enum class State { Text, Escape, Csi, Avatar, AvatarArgs, Repeat };

  // Interprets text from p on, glyphs and whole CSI sequences, up to the end or the
  // first other code; returns where it stopped.
  const unsigned char* text_bytes(const unsigned char* p, const unsigned char* end);
  // Reads a CSI sequence's bytes from p on up to its end or the end of the feed;
  // returns what follows.
  const unsigned char* csi_bytes(const unsigned char* p, const unsigned char* end);
  // Reads CSI parameter bytes into csi_ and fields_; returns the first byte that is none.
  const unsigned char* read_params(const unsigned char* p, const unsigned char* end);
  // Ends the parameters at the final byte; false when the sequence is not for this screen.
  bool end_params();
  void text_byte(unsigned char c);
  void avatar_byte(unsigned char c);
  void avatar_args_byte(unsigned char c);
  void repeat_byte(unsigned char c);

  void run_csi(unsigned char final);
  // The colour after the SGR sequence in fields_, from attr and reverse.
  void apply_sgr(uint8_t& attr, bool& reverse) const;
  void run_avatar(unsigned char command);
  int param(std::size_t index, int fallback) const;

  void put(unsigned char c);
  void put(unsigned char c, uint8_t attribute);  // the attribute the cell takes
  void line_feed();
  void move_to(int row, int col);
  void erase(int from, int to);  // cell indexes, half-open
  void erase_display(int mode);
  void erase_line(int mode);
  void scroll_up();
  uint8_t cell_attribute() const;

  std::array<Cell, kScreenColumns * kScreenRows> cells_;
  // Where the next glyph goes and in which colour; copied whole into a local where
  // cells are written, since a store of a cell's bytes could be a store into it.
  struct Pen {
    int row = 0;
    int col = 0;
    // Set after a glyph lands in the last column: the next glyph starts a new line, as
    // on the terminals callers use (a full row followed by CR LF is one line, not two).
    bool wrap_pending = false;
    uint8_t attr = 7;
    bool reverse = false;  // SGR 7: cells get foreground and background swapped
  };
  Pen pen_;
  int saved_row_ = 0;
  int saved_col_ = 0;

  // Interpreter state between feeds.
  State state_ = State::Text;
  // A CSI's parameters, read as they come: the numbers of those ended by ';' (-1 for an
  // empty one), the one being read, and whether a byte other than a digit or ';' came.
  // Only the first 32 parameter bytes count; longer parameters are junk.
  struct CsiParams {
    std::size_t count = 0;  // numbers in fields_
    std::size_t kept = 0;   // parameter bytes read
    int value = -1;
    bool spoiled = false;
  };
  CsiParams csi_;
  std::array<int, 33> fields_{};
  unsigned char avatar_command_ = 0;
  std::string avatar_args_;  // AVATAR command or ^Y arguments collected so far
};

// Redraws a saved screen for an ANSI caller: clear, every row in its colours, the
// cursor put back and the current colour set last.
std::string render_ansi(const ScreenBuffer& buffer);
// The same with AVATAR codes.
std::string render_avatar(const ScreenBuffer& buffer);
// For a caller with neither: form feed and the text down to the cursor, no codes at all.
std::string render_plain(const ScreenBuffer& buffer);

}  // namespace kit
