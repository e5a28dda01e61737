// Drawing a saved local screen on a caller's ANSI terminal.
#include <algorithm>
#include <string>

#include "kit/markup.h"
#include "kit/screen.h"

namespace kit {
namespace {

constexpr Cell kBlank{' ', 7};

void move_cursor(std::string& out, int row, int col) {
  out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
}

}  // namespace

std::string render_ansi(const ScreenBuffer& buffer) {
  // Start from a known colour (grey on black) so every cell after it is a difference.
  std::string out = "\x1b[0m\x1b[2J\x1b[H";
  int last = 7;
  for (int row = 0; row < kScreenRows; ++row) {
    const Cell* cells = &buffer.cells[static_cast<std::size_t>(row * kScreenColumns)];
    int end = kScreenColumns;
    while (end > 0 && cells[end - 1] == kBlank) --end;
    if (end == 0) continue;
    move_cursor(out, row, 0);
    for (int col = 0; col < end; ++col) {
      out += ansi_attribute_codes(last, cells[col].attr);
      last = cells[col].attr;
      // A control byte in a cell could only come from a damaged buffer: never send it.
      out.push_back(static_cast<char>(is_screen_glyph(cells[col].ch) ? cells[col].ch : ' '));
    }
  }
  move_cursor(out, std::clamp(buffer.row, 0, kScreenRows - 1),
              std::clamp(buffer.col, 0, kScreenColumns - 1));
  out += ansi_attribute_codes(last, buffer.attr);
  return out;
}

}  // namespace kit
