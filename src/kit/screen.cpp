#include "kit/screen.h"

#include <algorithm>

namespace kit {
namespace {

constexpr unsigned char kEscape = 0x1b;
constexpr unsigned char kAvatarLead = 0x16;    // ^V
constexpr unsigned char kAvatarRepeat = 0x19;  // ^Y char count
constexpr std::size_t kMaxParams = 32;         // longer CSI parameters are junk

// ANSI colour order (black red green yellow blue magenta cyan white) to PC order.
constexpr uint8_t kPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

uint8_t swap_colours(uint8_t attr) {
  return static_cast<uint8_t>((attr & 0x88) | ((attr & 0x07) << 4) | ((attr >> 4) & 0x07));
}

}  // namespace

bool is_screen_glyph(unsigned char c) {
  switch (c) {
    case 0:
    case 7:
    case '\b':
    case '\t':
    case '\n':
    case 0x0c:
    case '\r':
    case kAvatarLead:
    case kAvatarRepeat:
    case kEscape:
      return false;
    default:
      return true;
  }
}

ScreenModel::ScreenModel() {
  clear();
}

uint8_t ScreenModel::cell_attribute() const {
  return reverse_ ? swap_colours(attr_) : attr_;
}

void ScreenModel::set_attribute(uint8_t attr) {
  attr_ = attr;
  reverse_ = false;
}

void ScreenModel::clear() {
  cells_.fill(Cell{' ', cell_attribute()});
  row_ = col_ = 0;
  wrap_pending_ = false;
}

void ScreenModel::scroll_up() {
  std::copy(cells_.begin() + kScreenColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kScreenColumns, cells_.end(), Cell{' ', cell_attribute()});
}

void ScreenModel::line_feed() {
  wrap_pending_ = false;
  if (row_ == kScreenRows - 1) {
    scroll_up();
  } else {
    ++row_;
  }
}

void ScreenModel::move_to(int row, int col) {
  row_ = std::clamp(row, 0, kScreenRows - 1);
  col_ = std::clamp(col, 0, kScreenColumns - 1);
  wrap_pending_ = false;
}

void ScreenModel::put(unsigned char c) {
  put(c, cell_attribute());
}

void ScreenModel::put(unsigned char c, uint8_t attribute) {
  if (wrap_pending_) {
    col_ = 0;
    line_feed();
  }
  cells_[row_ * kScreenColumns + col_] = {c, attribute};
  if (col_ == kScreenColumns - 1) {
    wrap_pending_ = true;
  } else {
    ++col_;
  }
}

void ScreenModel::erase(int from, int to) {
  std::fill(cells_.begin() + from, cells_.begin() + to, Cell{' ', cell_attribute()});
}

void ScreenModel::erase_display(int mode) {
  const int here = row_ * kScreenColumns + col_;
  if (mode == 0) {
    erase(here, kScreenColumns * kScreenRows);
  } else if (mode == 1) {
    erase(0, here + 1);
  } else if (mode == 2) {
    // Callers' terminals home the cursor on a full erase, as the DOS driver did.
    clear();
  }
}

void ScreenModel::erase_line(int mode) {
  const int start = row_ * kScreenColumns;
  if (mode == 0) {
    erase(start + col_, start + kScreenColumns);
  } else if (mode == 1) {
    erase(start, start + col_ + 1);
  } else if (mode == 2) {
    erase(start, start + kScreenColumns);
  }
}

const unsigned char* ScreenModel::put_run(const unsigned char* p, const unsigned char* end) {
  const uint8_t attribute = cell_attribute();
  while (p < end && *p >= 0x20) {
    if (wrap_pending_) {
      col_ = 0;
      line_feed();
    }
    Cell* const row = &cells_[static_cast<std::size_t>(row_ * kScreenColumns)];
    int col = col_;
    const int room = std::min<std::ptrdiff_t>(end - p, kScreenColumns - col);
    const unsigned char* const stop = p + room;
    while (p < stop && *p >= 0x20) row[col++] = Cell{*p++, attribute};
    if (col == kScreenColumns) {
      col_ = kScreenColumns - 1;
      wrap_pending_ = true;
    } else {
      col_ = col;
    }
  }
  return p;
}

void ScreenModel::start_csi() {
  state_ = State::Csi;
  field_count_ = 0;
  param_bytes_ = 0;
  value_ = -1;
  params_spoiled_ = false;
}

const unsigned char* ScreenModel::csi_bytes(const unsigned char* p, const unsigned char* end) {
  // Read in locals, which stores into fields_ cannot alias, and kept at the end.
  std::size_t count = field_count_;
  std::size_t kept = param_bytes_;
  int value = value_;
  bool spoiled = params_spoiled_;
  auto keep = [&] {
    field_count_ = count;
    param_bytes_ = kept;
    value_ = value;
    params_spoiled_ = spoiled;
  };
  while (p < end) {
    const unsigned char c = *p++;
    if (c >= 0x40 && c <= 0x7e) {
      state_ = State::Text;
      // Private ("?", "<", "=", ">") and intermediate forms are not for this screen.
      if (spoiled) return p;
      fields_[count++] = value;
      keep();
      run_csi(c);
      return p;
    }
    if (c < 0x20 || c > 0x3f) {
      // A control or CP437 byte inside a sequence ends it; the byte is shown.
      state_ = State::Text;
      text_byte(c);
      return p;
    }
    if (kept == kMaxParams || spoiled) continue;
    ++kept;
    if (c == ';') {
      fields_[count++] = value;
      value = -1;
    } else if (c >= '0' && c <= '9') {
      value = std::min(std::max(value, 0) * 10 + (c - '0'), 9999);
    } else {
      spoiled = true;
    }
  }
  keep();
  return p;
}

void ScreenModel::feed(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* const end = p + bytes.size();
  while (p < end) {
    if (state_ == State::Text) {
      if (*p >= 0x20) {
        p = put_run(p, end);
        continue;
      }
      if (*p == kEscape && p + 1 < end && p[1] == '[') {
        // Most sequences are CSI: read on from ESC [ at once.
        start_csi();
        p = csi_bytes(p + 2, end);
        continue;
      }
      text_byte(*p++);
      continue;
    }
    if (state_ == State::Csi) {
      p = csi_bytes(p, end);
      continue;
    }
    const unsigned char c = *p++;
    switch (state_) {
      case State::Escape:
        state_ = State::Text;
        if (c == '[') {
          start_csi();
        } else if (c == '7') {
          saved_row_ = row_;
          saved_col_ = col_;
        } else if (c == '8') {
          move_to(saved_row_, saved_col_);
        }
        break;
      case State::Avatar:
        avatar_byte(c);
        break;
      case State::AvatarArgs:
        avatar_args_byte(c);
        break;
      case State::Repeat:
        repeat_byte(c);
        break;
      default:
        break;
    }
  }
}

void ScreenModel::text_byte(unsigned char c) {
  switch (c) {
    case kEscape:
      state_ = State::Escape;
      return;
    case kAvatarLead:
      state_ = State::Avatar;
      return;
    case kAvatarRepeat:
      state_ = State::Repeat;
      avatar_args_.clear();
      return;
    case '\r':
      col_ = 0;
      wrap_pending_ = false;
      return;
    case '\n':
      line_feed();
      return;
    case '\b':
      wrap_pending_ = false;
      if (col_ > 0) --col_;
      return;
    case '\t':
      move_to(row_, (col_ / 8 + 1) * 8);
      return;
    case 0x0c:
      clear();
      return;
    default:
      if (is_screen_glyph(c)) put(c);
  }
}

int ScreenModel::param(std::size_t index, int fallback) const {
  if (index >= field_count_ || fields_[index] < 0) return fallback;
  return fields_[index];
}

void ScreenModel::run_csi(unsigned char final) {
  const int count = std::max(1, param(0, 1));
  switch (final) {
    case 'H':
    case 'f':
      move_to(std::max(1, param(0, 1)) - 1, std::max(1, param(1, 1)) - 1);
      break;
    case 'A':
      move_to(row_ - count, col_);
      break;
    case 'B':
      move_to(row_ + count, col_);
      break;
    case 'C':
      move_to(row_, col_ + count);
      break;
    case 'D':
      move_to(row_, col_ - count);
      break;
    case 'J':
      erase_display(param(0, 0));
      break;
    case 'K':
      erase_line(param(0, 0));
      break;
    case 'm':
      run_sgr();
      break;
    case 's':
      saved_row_ = row_;
      saved_col_ = col_;
      break;
    case 'u':
      move_to(saved_row_, saved_col_);
      break;
    default:
      break;
  }
}

void ScreenModel::run_sgr() {
  for (std::size_t i = 0; i < field_count_; ++i) {
    int code = fields_[i];
    if (code < 0) {
      if (i > 0) return;  // an empty parameter ends the list; an empty first one resets
      code = 0;
    }
    switch (code) {
      case 0:
        attr_ = 7;
        reverse_ = false;
        break;
      case 1:
        attr_ |= 0x08;
        break;
      case 5:
        attr_ |= 0x80;
        break;
      case 7:
        reverse_ = true;
        break;
      case 22:
        attr_ &= ~0x08;
        break;
      case 25:
        attr_ &= ~0x80;
        break;
      case 27:
        reverse_ = false;
        break;
      case 39:
        attr_ = static_cast<uint8_t>((attr_ & ~0x07) | 7);
        break;
      case 49:
        attr_ &= ~0x70;
        break;
      default:
        if (code >= 30 && code <= 37) {
          attr_ = static_cast<uint8_t>((attr_ & ~0x07) | kPcColour[code - 30]);
        } else if (code >= 40 && code <= 47) {
          attr_ = static_cast<uint8_t>((attr_ & ~0x70) | (kPcColour[code - 40] << 4));
        }
        break;
    }
  }
}

void ScreenModel::avatar_byte(unsigned char c) {
  state_ = State::Text;
  avatar_command_ = c;
  avatar_args_.clear();
  if (c == 1 || c == 8) {
    state_ = State::AvatarArgs;
  } else {
    run_avatar(c);
  }
}

void ScreenModel::avatar_args_byte(unsigned char c) {
  avatar_args_.push_back(static_cast<char>(c));
  const std::size_t need = avatar_command_ == 8 ? 2 : 1;
  if (avatar_args_.size() < need) return;
  state_ = State::Text;
  run_avatar(avatar_command_);
}

void ScreenModel::run_avatar(unsigned char command) {
  auto arg = [&](std::size_t i) { return static_cast<unsigned char>(avatar_args_[i]); };
  switch (command) {
    case 1:
      set_attribute(arg(0));
      break;
    case 2:
      attr_ |= 0x80;
      break;
    case 3:
      move_to(row_ - 1, col_);
      break;
    case 4:
      move_to(row_ + 1, col_);
      break;
    case 5:
      move_to(row_, col_ - 1);
      break;
    case 6:
      move_to(row_, col_ + 1);
      break;
    case 7:
      erase_line(0);
      break;
    case 8:
      move_to(arg(0) - 1, arg(1) - 1);
      break;
    default:
      break;  // other AVATAR commands are not used by display files here
  }
}

void ScreenModel::repeat_byte(unsigned char c) {
  avatar_args_.push_back(static_cast<char>(c));
  if (avatar_args_.size() < 2) return;
  state_ = State::Text;
  const auto glyph = static_cast<unsigned char>(avatar_args_[0]);
  const auto count = static_cast<unsigned char>(avatar_args_[1]);
  if (!is_screen_glyph(glyph)) return;
  for (int i = 0; i < count; ++i) put(glyph);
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
  buffer.attr = cell_attribute();
}

void ScreenModel::load(const ScreenBuffer& buffer) {
  cells_ = buffer.cells;
  move_to(buffer.row, buffer.col);
  set_attribute(buffer.attr);
}

}  // namespace kit
