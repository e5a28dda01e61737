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

class ScreenModel {
 public:
  ScreenModel();
  // Interprets bytes as a terminal would: text, CR/LF/BS/FF, ANSI CSI sequences
  // (cursor, erase, SGR) and AVATAR codes. State carries over between calls.
  void feed(std::string_view bytes);
  void set_attribute(uint8_t attr) { attr_ = attr; }
  void clear();

  const Cell& at(int row, int col) const { return cells_[row * kScreenColumns + col]; }
  int cursor_row() const { return row_; }
  int cursor_col() const { return col_; }
  uint8_t attribute() const { return attr_; }

  // One row as CP437 bytes with trailing blanks removed.
  std::string row_text(int row) const;
  // All rows joined with '\n', trailing blank rows removed.
  std::string text() const;

  void save(ScreenBuffer& buffer) const;
  void load(const ScreenBuffer& buffer);

 private:
  void put(unsigned char c);
  void scroll_up();

  std::array<Cell, kScreenColumns * kScreenRows> cells_;
  int row_ = 0;
  int col_ = 0;
  uint8_t attr_ = 7;
  // Interpreter state between feeds.
  enum class State { Text, Escape, Csi, AvatarCommand, AvatarArgs } state_ = State::Text;
  std::string params_;
  std::string avatar_args_;
  int avatar_need_ = 0;
  int saved_row_ = 0;
  int saved_col_ = 0;
};

// Redraws a saved screen as ANSI bytes (CP437 text): used by restore_screen.
std::string render_ansi(const ScreenBuffer& buffer);

}  // namespace kit
