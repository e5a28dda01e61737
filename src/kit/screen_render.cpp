// Drawing a saved local screen again on the caller's terminal, in the codes it knows.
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

std::string render_avatar(const ScreenBuffer& buffer) {
  // ^L also sets an attribute of its own on AVATAR terminals: every colour after it is
  // sent, none assumed.
  std::string out = "\x16\x01\x07\x0c";
  int last = -1;
  auto set_attribute = [&](int attr) {
    if (attr == last) return;
    out += avatar_attribute_codes(last, static_cast<uint8_t>(attr));
    last = attr;
  };
  auto move_cursor = [&](int row, int col) {
    out += "\x16\x08";
    out.push_back(static_cast<char>(row + 1));
    out.push_back(static_cast<char>(col + 1));
  };
  for (int row = 0; row < kScreenRows; ++row) {
    const Cell* cells = &buffer.cells[static_cast<std::size_t>(row * kScreenColumns)];
    int end = kScreenColumns;
    while (end > 0 && cells[end - 1] == kBlank) --end;
    if (end == 0) continue;
    move_cursor(row, 0);
    for (int col = 0; col < end; ++col) {
      set_attribute(cells[col].attr);
      out.push_back(static_cast<char>(is_screen_glyph(cells[col].ch) ? cells[col].ch : ' '));
    }
  }
  move_cursor(std::clamp(buffer.row, 0, kScreenRows - 1),
              std::clamp(buffer.col, 0, kScreenColumns - 1));
  set_attribute(buffer.attr);
  return out;
}

std::string render_plain(const ScreenBuffer& buffer) {
  // Without cursor codes the text can only be written top down: the rows down to the
  // cursor's, that row as far as the cursor, so the caller types where it stood.
  std::string out = "\x0c";
  const int cursor_row = std::clamp(buffer.row, 0, kScreenRows - 1);
  const int cursor_col = std::clamp(buffer.col, 0, kScreenColumns - 1);
  for (int row = 0; row <= cursor_row; ++row) {
    const Cell* cells = &buffer.cells[static_cast<std::size_t>(row * kScreenColumns)];
    int end = kScreenColumns;
    if (row == cursor_row) {
      end = cursor_col;
    } else {
      while (end > 0 && cells[end - 1].ch == ' ') --end;
    }
    for (int col = 0; col < end; ++col)
      out.push_back(static_cast<char>(is_screen_glyph(cells[col].ch) ? cells[col].ch : ' '));
    if (row < cursor_row) out += "\r\n";
  }
  return out;
}

}  // namespace kit
