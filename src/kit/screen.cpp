/*
 * Keeps an 80 by 25 grid of coloured cells in step with a stream of text, ANSI and AVATAR codes.
 * feed runs a state machine: in the Text state, text_bytes takes runs of glyphs and whole CSI
 * sequences and leaves other codes to text_byte, which acts on them or changes the state. The
 * other states take the bytes that finish a sequence, so one may be cut anywhere between two
 * feeds. Cursor, colour and pending wrap live in pen_, which put, erase and scroll_up read. save
 * and load exchange grid, cursor and colour with a ScreenBuffer, not the interpreter's state.
 */
#include "kit/screen.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kit {
namespace {

constexpr unsigned char kEscape = 0x1b;
constexpr unsigned char kAvatarLead = 0x16;    // ^V
constexpr unsigned char kAvatarRepeat = 0x19;  // ^Y char count
// Bounds the writes into fields_: 32 bytes can be at most 32 semicolons, each storing one number,
// and end_params adds one more, which fills its 33 places. Raise both together.
constexpr std::size_t kMaxParams = 32;         // longer CSI parameters are junk

// ANSI colour order (black red green yellow blue magenta cyan white) to PC order.
constexpr uint8_t kPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// What an SGR number does to the attribute (its bits in keep stay, those in set are
// set) and to reverse video; the numbers past the table do nothing.
struct SgrCode {
  uint8_t keep = 0xff;
  uint8_t set = 0;
  bool keep_reverse = true;
  bool set_reverse = false;
};

// Entries not set below keep their defaults and so change nothing. Code 31 keeps 0xf8 and sets 4,
// turning 0x0f into 0x0c: brightness, background and blink survive a new foreground.
constexpr std::array<SgrCode, 50> kSgr = [] {
  std::array<SgrCode, 50> codes{};
  codes[0] = {0x00, 0x07, false, false};
  codes[1] = {0xff, 0x08, true, false};
  codes[5] = {0xff, 0x80, true, false};
  codes[7] = {0xff, 0x00, false, true};
  codes[22] = {0xf7, 0x00, true, false};
  codes[25] = {0x7f, 0x00, true, false};
  codes[27] = {0xff, 0x00, false, false};
  for (int c = 0; c < 8; ++c) {
    codes[30 + c] = {0xf8, kPcColour[c], true, false};
    codes[40 + c] = {0x8f, static_cast<uint8_t>(kPcColour[c] << 4), true, false};
  }
  codes[39] = {0xf8, 0x07, true, false};
  codes[49] = {0x8f, 0x00, true, false};
  return codes;
}();

// Exchanges bits 0-2 with bits 4-6; brightness and blink stay in place, so 0x1c becomes 0x49.
uint8_t swap_colours(uint8_t attr) {
  return static_cast<uint8_t>((attr & 0x88) | ((attr & 0x07) << 4) | ((attr >> 4) & 0x07));
}

}  // namespace

// repeat_byte and the renderers rely on this list too: a byte that text_byte acts on but that is
// missing here could be stored in a cell and sent out again as a control.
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

// Reverse is applied only when a cell is written. Colours set while it is on change the unswapped
// attribute, so code 27 needs no second swap.
uint8_t ScreenModel::cell_attribute() const {
  return pen_.reverse ? swap_colours(pen_.attr) : pen_.attr;
}

// The attribute is taken as the cells will show it; with reverse left on it would be swapped once
// more.
void ScreenModel::set_attribute(uint8_t attr) {
  pen_.attr = attr;
  pen_.reverse = false;
}

void ScreenModel::clear() {
  erase(0, kScreenColumns * kScreenRows);
  pen_.row = pen_.col = 0;
  pen_.wrap_pending = false;
}

// The forward copy is valid for these overlapping ranges because the target starts before the
// source. The new bottom row takes its colour from pen_, which must be up to date here.
void ScreenModel::scroll_up() {
  std::copy(cells_.begin() + kScreenColumns, cells_.end(), cells_.begin());
  erase(kScreenColumns * (kScreenRows - 1), kScreenColumns * kScreenRows);
}

// The column is kept, as LF alone does not return to the left edge: "a\nb" puts b in column 1.
void ScreenModel::line_feed() {
  pen_.wrap_pending = false;
  if (pen_.row == kScreenRows - 1) {
    scroll_up();
  } else {
    ++pen_.row;
  }
}

// Callers may pass positions off the screen, such as row -1 or column 80; they end at the nearest
// edge. Any move also cancels a pending wrap.
void ScreenModel::move_to(int row, int col) {
  pen_.row = std::clamp(row, 0, kScreenRows - 1);
  pen_.col = std::clamp(col, 0, kScreenColumns - 1);
  pen_.wrap_pending = false;
}

void ScreenModel::put(unsigned char c) {
  put(c, cell_attribute());
}

void ScreenModel::put(unsigned char c, uint8_t attribute) {
  // The wrap waits for the next glyph, so filling the last cell of the bottom row does not scroll
  // by itself.
  if (pen_.wrap_pending) {
    pen_.col = 0;
    line_feed();
  }
  cells_[pen_.row * kScreenColumns + pen_.col] = {c, attribute};
  if (pen_.col == kScreenColumns - 1) {
    pen_.wrap_pending = true;
  } else {
    ++pen_.col;
  }
}

void ScreenModel::erase(int from, int to) {
  // Blank cells doubled by copies of those already blank: a copy moves more bytes at a
  // time than the stores of a fill.
  if (from >= to) return;
  Cell* const first = &cells_[static_cast<std::size_t>(from)];
  const std::size_t count = static_cast<std::size_t>(to - from);
  first[0] = Cell{' ', cell_attribute()};
  // For a row of 80 the blank part grows 1, 2, 4 and so on to 64, then the last copy adds 16. More
  // is never above done, so source and target do not overlap, as memcpy requires.
  for (std::size_t done = 1; done < count;) {
    const std::size_t more = std::min(done, count - done);
    std::memcpy(first + done, first, more * sizeof(Cell));
    done += more;
  }
}

// Modes 0 and 1 both include the cursor's own cell, hence here + 1 for the half-open range, and
// leave the cursor alone. Other modes do nothing.
void ScreenModel::erase_display(int mode) {
  const int here = pen_.row * kScreenColumns + pen_.col;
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
  const int start = pen_.row * kScreenColumns;
  if (mode == 0) {
    erase(start + pen_.col, start + kScreenColumns);
  } else if (mode == 1) {
    erase(start, start + pen_.col + 1);
  } else if (mode == 2) {
    erase(start, start + kScreenColumns);
  }
}

const unsigned char* ScreenModel::read_params(const unsigned char* p, const unsigned char* end) {
  // Read in locals, which stores into fields_ cannot alias, and kept at the end.
  CsiParams params = csi_;
  for (; p < end; ++p) {
    const unsigned char c = *p;
    if (c < 0x20 || c > 0x3f) break;
    // Bytes past the limit or after a stray one are still consumed, so they do not appear as text.
    if (params.kept == kMaxParams || params.spoiled) continue;
    ++params.kept;
    if (c == ';') {
      fields_[params.count++] = params.value;
      params.value = -1;
    } else if (c >= '0' && c <= '9') {
      // The inner max turns the -1 of an empty number into 0 before its first digit. The cap keeps
      // a long run of digits from overflowing: no step exceeds 99999.
      params.value = std::min(std::max(params.value, 0) * 10 + (c - '0'), 9999);
    } else {
      params.spoiled = true;
    }
  }
  csi_ = params;
  return p;
}

bool ScreenModel::end_params() {
  // Private ("?", "<", "=", ">") and intermediate forms are not for this screen.
  if (csi_.spoiled) return false;
  // The last number has no ';' after it and is stored here. A bare "ESC [ m" thus has one empty
  // parameter. Call this once per sequence, as it advances the count.
  fields_[csi_.count++] = csi_.value;
  return true;
}

const unsigned char* ScreenModel::csi_bytes(const unsigned char* p, const unsigned char* end) {
  p = read_params(p, end);
  if (p == end) return p;
  const unsigned char c = *p++;
  // Set before the byte is handled: when that byte is ESC or an AVATAR lead, text_byte must be
  // able to choose the next state.
  state_ = State::Text;
  if (c >= 0x40 && c <= 0x7e) {
    if (end_params()) run_csi(c);
  } else {
    // A control or CP437 byte inside a sequence ends it; the byte is shown.
    text_byte(c);
  }
  return p;
}

const unsigned char* ScreenModel::text_bytes(const unsigned char* p, const unsigned char* end) {
  // While this copy is in use pen_ is stale. It must be written back before a call that reads
  // pen_, and read again after one that may change it.
  Pen pen = pen_;
  while (p < end) {
    if (*p >= 0x20) {
      // Every byte from the space up is a glyph: a run of them lands in one colour, a
      // row at a time.
      const uint8_t attribute = pen.reverse ? swap_colours(pen.attr) : pen.attr;
      do {
        if (pen.wrap_pending) {
          pen.col = 0;
          pen.wrap_pending = false;
          if (pen.row == kScreenRows - 1) {
            // scroll_up blanks the new row in the colour of pen_. It moves no cursor, so nothing
            // has to be read back.
            pen_ = pen;
            scroll_up();
          } else {
            ++pen.row;
          }
        }
        Cell* const line = &cells_[static_cast<std::size_t>(pen.row * kScreenColumns)];
        // The column is at most 79 here, so each pass writes at least one glyph and stops at the
        // row's end or the feed's.
        const unsigned char* const stop =
            p + std::min<std::ptrdiff_t>(end - p, kScreenColumns - pen.col);
        while (p < stop && *p >= 0x20) line[pen.col++] = Cell{*p++, attribute};
        // Column 80 exists only inside this loop; outside it a full row is column 79 with the wrap
        // pending.
        if (pen.col == kScreenColumns) {
          pen.col = kScreenColumns - 1;
          pen.wrap_pending = true;
        }
      } while (p < end && *p >= 0x20);
      continue;
    }
    // Most codes are CSI sequences, and most of those colours: read here at once.
    if (*p != kEscape || end - p < 2 || p[1] != '[') break;
    csi_ = CsiParams{};
    const unsigned char* const at = read_params(p + 2, end);
    if (at == end) {
      state_ = State::Csi;  // the next feed finishes it
      p = at;
      break;
    }
    const unsigned char final = *at;
    // A control or CP437 byte inside a sequence ends it; the byte is shown.
    p = at;
    // p still points at the byte, so the loop reads it as text: 0xb0 becomes a glyph, while a CR
    // leaves the loop for text_byte.
    if (final < 0x40 || final > 0x7e) continue;
    ++p;
    if (!end_params()) continue;
    // A colour change touches only the local pen, which spares the write back and reload that
    // other sequences need.
    if (final == 'm') {
      apply_sgr(pen.attr, pen.reverse);
    } else {
      pen_ = pen;
      run_csi(final);
      pen = pen_;
    }
  }
  pen_ = pen;
  return p;
}

void ScreenModel::feed(std::string_view bytes) {
  // Unsigned, so that CP437 bytes from 0x80 up compare as glyphs and not as negative numbers.
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* const end = p + bytes.size();
  while (p < end) {
    if (state_ == State::Text) {
      // Up to a code text_bytes leaves to text_byte.
      p = text_bytes(p, end);
      // text_bytes may stop without having moved; taking the byte here keeps the loop going
      // forward.
      if (p < end && state_ == State::Text) text_byte(*p++);
      continue;
    }
    if (state_ == State::Csi) {
      p = csi_bytes(p, end);
      continue;
    }
    const unsigned char c = *p++;
    switch (state_) {
      case State::Escape:
        // Any byte other than the three below is dropped together with its ESC.
        state_ = State::Text;
        if (c == '[') {
          state_ = State::Csi;
          // read_params continues from whatever csi_ holds, so each sequence must start with it
          // reset.
          csi_ = CsiParams{};
        } else if (c == '7') {
          // The same slot serves CSI s and u. Only the position is saved, not the colour.
          saved_row_ = pen_.row;
          saved_col_ = pen_.col;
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
      pen_.col = 0;
      pen_.wrap_pending = false;
      return;
    case '\n':
      line_feed();
      return;
    case '\b':
      pen_.wrap_pending = false;
      if (pen_.col > 0) --pen_.col;
      return;
    case '\t':
      // Goes to the next multiple of 8 without blanking the cells passed: column 1 goes to 8,
      // column 8 to 16, and 75 gives 80, which move_to cuts to 79.
      move_to(pen_.row, (pen_.col / 8 + 1) * 8);
      return;
    case 0x0c:
      clear();
      return;
    default:
      // Reached by glyphs below the space, which text_bytes leaves, and by bytes that broke off a
      // CSI sequence. NUL and BEL are dropped.
      if (is_screen_glyph(c)) put(c);
  }
}

int ScreenModel::param(std::size_t index, int fallback) const {
  if (index >= csi_.count || fields_[index] < 0) return fallback;
  return fields_[index];
}

void ScreenModel::run_csi(unsigned char final) {
  // A missing or zero distance moves by one.
  const int count = std::max(1, param(0, 1));
  switch (final) {
    case 'H':
    case 'f':
      // Positions count from 1 and a missing or zero one means 1, so "0;0" is the top left corner
      // and ";5" is row 0, column 4.
      move_to(std::max(1, param(0, 1)) - 1, std::max(1, param(1, 1)) - 1);
      break;
    case 'A':
      move_to(pen_.row - count, pen_.col);
      break;
    case 'B':
      move_to(pen_.row + count, pen_.col);
      break;
    case 'C':
      move_to(pen_.row, pen_.col + count);
      break;
    case 'D':
      move_to(pen_.row, pen_.col - count);
      break;
    case 'J':
      erase_display(param(0, 0));
      break;
    case 'K':
      erase_line(param(0, 0));
      break;
    case 'm':
      apply_sgr(pen_.attr, pen_.reverse);
      break;
    case 's':
      saved_row_ = pen_.row;
      saved_col_ = pen_.col;
      break;
    case 'u':
      move_to(saved_row_, saved_col_);
      break;
    default:
      break;
  }
}

void ScreenModel::apply_sgr(uint8_t& attr, bool& reverse) const {
  for (std::size_t i = 0; i < csi_.count; ++i) {
    int code = fields_[i];
    if (code < 0) {
      if (i > 0) return;  // an empty parameter ends the list; an empty first one resets
      code = 0;
    }
    if (code >= static_cast<int>(kSgr.size())) continue;  // not one this screen knows
    const SgrCode& sgr = kSgr[static_cast<std::size_t>(code)];
    // Codes build on one another from left to right: from 0x07, "1;31" gives 0x0f, then 0x0c.
    attr = static_cast<uint8_t>((attr & sgr.keep) | sgr.set);
    reverse = (reverse && sgr.keep_reverse) || sgr.set_reverse;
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
  // Arguments are taken raw: 0x1b as an attribute is a colour here, not the start of an escape.
  avatar_args_.push_back(static_cast<char>(c));
  const std::size_t need = avatar_command_ == 8 ? 2 : 1;
  if (avatar_args_.size() < need) return;
  state_ = State::Text;
  run_avatar(avatar_command_);
}

void ScreenModel::run_avatar(unsigned char command) {
  // Valid only for commands 1 and 8, whose arguments avatar_args_byte has collected; the others
  // run with avatar_args_ empty.
  auto arg = [&](std::size_t i) { return static_cast<unsigned char>(avatar_args_[i]); };
  switch (command) {
    case 1:
      set_attribute(arg(0));
      break;
    case 2:
      pen_.attr |= 0x80;
      break;
    case 3:
      move_to(pen_.row - 1, pen_.col);
      break;
    case 4:
      move_to(pen_.row + 1, pen_.col);
      break;
    case 5:
      move_to(pen_.row, pen_.col - 1);
      break;
    case 6:
      move_to(pen_.row, pen_.col + 1);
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
  // Checked only after both bytes are taken, so the count of a refused glyph is not read as text.
  // A count of 0 writes nothing.
  if (!is_screen_glyph(glyph)) return;
  for (int i = 0; i < count; ++i) put(glyph);
}

std::string ScreenModel::row_text(int row) const {
  std::string line;
  for (int c = 0; c < kScreenColumns; ++c) line.push_back(static_cast<char>(at(row, c).ch));
  // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line goes.
  // Colour is ignored: coloured blanks at the end are cut too.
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
  buffer.row = pen_.row;
  buffer.col = pen_.col;
  // Stored with reverse already applied, so a pen of 0x1c in reverse is saved as 0x49, and load
  // can set it as a plain attribute.
  buffer.attr = cell_attribute();
}

void ScreenModel::load(const ScreenBuffer& buffer) {
  cells_ = buffer.cells;
  // Clamps the position, so a buffer with a cursor off the screen cannot lead later writes outside
  // cells_.
  move_to(buffer.row, buffer.col);
  set_attribute(buffer.attr);
}

}  // namespace kit
