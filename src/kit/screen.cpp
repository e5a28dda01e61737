#include "kit/screen.h"

namespace kit {

ScreenModel::ScreenModel() { clear(); }

void ScreenModel::clear() {
  cells_.fill(Cell{' ', attr_});
  row_ = col_ = 0;
}

void ScreenModel::scroll_up() {
  for (int r = 1; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenColumns; ++c) cells_[(r - 1) * kScreenColumns + c] = at(r, c);
  }
  for (int c = 0; c < kScreenColumns; ++c) cells_[(kScreenRows - 1) * kScreenColumns + c] = {' ', 7};
}

void ScreenModel::put(unsigned char c) {
  if (col_ >= kScreenColumns) {
    col_ = 0;
    if (++row_ >= kScreenRows) {
      scroll_up();
      row_ = kScreenRows - 1;
    }
  }
  cells_[row_ * kScreenColumns + col_] = {c, attr_};
  ++col_;
}

void ScreenModel::feed(std::string_view bytes) {
  for (unsigned char c : bytes) {
    switch (state_) {
      case State::Escape:
        state_ = (c == '[') ? State::Csi : State::Text;
        params_.clear();
        continue;
      case State::Csi:
        if (c >= 0x40 && c <= 0x7e) state_ = State::Text;
        continue;
      default:
        break;
    }
    if (c == 0x1b) {
      state_ = State::Escape;
    } else if (c == '\r') {
      col_ = 0;
    } else if (c == '\n') {
      if (++row_ >= kScreenRows) {
        scroll_up();
        row_ = kScreenRows - 1;
      }
    } else if (c == '\b') {
      if (col_ > 0) --col_;
    } else if (c == 0x0c) {
      clear();
    } else if (c == 7) {
    } else {
      put(c);
    }
  }
}

std::string ScreenModel::row_text(int row) const {
  std::string line;
  for (int c = 0; c < kScreenColumns; ++c) line.push_back(static_cast<char>(at(row, c).ch));
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

std::string ScreenModel::text() const {
  std::string all;
  for (int r = 0; r < kScreenRows; ++r) all += row_text(r) + "\n";
  all.erase(all.find_last_not_of('\n') + 1);
  return all;
}

void ScreenModel::save(ScreenBuffer& buffer) const {
  buffer.cells = cells_;
  buffer.row = row_;
  buffer.col = col_;
  buffer.attr = attr_;
}

void ScreenModel::load(const ScreenBuffer& buffer) {
  cells_ = buffer.cells;
  row_ = buffer.row;
  col_ = buffer.col;
  attr_ = buffer.attr;
}

std::string render_ansi(const ScreenBuffer& buffer) {
  std::string out = "\x1b[2J\x1b[H";
  for (int r = 0; r < kScreenRows - 1; ++r) {
    for (int c = 0; c < kScreenColumns; ++c) out.push_back(static_cast<char>(buffer.cells[r * kScreenColumns + c].ch));
  }
  return out;
}

}  // namespace kit
