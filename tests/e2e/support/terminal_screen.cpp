/*
 * Feeds the door's bytes to libvterm and reads the result back as UTF-8 rows, colours and a cursor
 * position. While it works, libvterm calls push_line() for a row leaving the top, set_property()
 * for a title and output() for an answer to a query. These static callbacks reach the object
 * through their self pointer, so it must stay at its address. Rows still on screen are fetched
 * from libvterm at each call; those that scrolled off are kept as text in scrolled_.
 */
#include "e2e/support/terminal_screen.h"

#include <vterm.h>

namespace e2e {

namespace {

// The size of cp picks the number of bytes: U+2551 is below 0x10000 and becomes E2 95 91.
void append_utf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string cells_text(const VTermScreenCell* cells, int cols) {
  std::string out;
  for (int c = 0; c < cols; ++c) {
    if (cells[c].width == 0) continue;  // the right half of a wide character
    const uint32_t cp = cells[c].chars[0];
    // A cell never written holds 0 but still takes a column, so the text after it keeps its place.
    if (cp == 0) {
      out.push_back(' ');
      continue;
    }
    // One cell can hold a base character and its combining marks; a 0 ends a list that is not
    // full.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cells[c].chars[i]; ++i)
      append_utf8(out, cells[c].chars[i]);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string join_rows(const std::vector<std::string>& rows) {
  // Only blank rows at the end are dropped: "a", "", "b", "" gives "a\n\nb".
  std::size_t used = rows.size();
  while (used > 0 && rows[used - 1].empty()) --used;
  std::string out;
  for (std::size_t i = 0; i < used; ++i) {
    if (i) out.push_back('\n');
    out += rows[i];
  }
  return out;
}

}  // namespace

uint8_t CellColour::pc_attribute() const {
  // ANSI has red at 1 and blue at 4, the PC the reverse. Bold yellow on blue, fg 3 and bg 4, gives
  // 6 | 1 << 4 | 8 = 0x1E.
  static constexpr uint8_t kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  const int fg_index = fg & 7;
  int attr = kAnsiToPc[fg_index] | (kAnsiToPc[bg & 7] << 4);
  // Palette indexes from 8 up are the bright colours, so they set the same bit as bold.
  if (bold || fg >= 8) attr |= 8;
  if (blink) attr |= 0x80;
  return static_cast<uint8_t>(attr);
}

TerminalScreen::TerminalScreen(int rows, int cols, bool utf8)
    : rows_(rows), cols_(cols), vt_(vterm_new(rows, cols)) {
  vterm_set_utf8(vt_, utf8 ? 1 : 0);
  screen_ = vterm_obtain_screen(vt_);
  // libvterm keeps the pointer, not a copy, so the table must outlive the terminal.
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks c{};
    c.sb_pushline = [](int cols, const VTermScreenCell* cells, void* self) {
      return push_line(cols, cells, self);
    };
    c.settermprop = [](VTermProp prop, VTermValue* value, void* self) {
      return set_property(prop, value, self);
    };
    return c;
  }();
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  vterm_output_set_callback(vt_, &TerminalScreen::output, this);
  vterm_screen_reset(screen_, 1);
}

TerminalScreen::~TerminalScreen() {
  // The screen belongs to vt_ and is freed with it.
  vterm_free(vt_);
}

int TerminalScreen::push_line(int cols, const void* cells, void* self) {
  auto* me = static_cast<TerminalScreen*>(self);
  me->scrolled_.push_back(cells_text(static_cast<const VTermScreenCell*>(cells), cols));
  return 1;
}

int TerminalScreen::set_property(int prop, const void* value, void* self) {
  auto* me = static_cast<TerminalScreen*>(self);
  const auto* v = static_cast<const VTermValue*>(value);
  // A null title becomes an empty one, as a std::string can't be assigned a null pointer.
  if (prop == VTERM_PROP_TITLE) me->title_ = v->string != nullptr ? v->string : "";
  return 1;
}

void TerminalScreen::resize(int rows, int cols) {
  // These must match libvterm's own size, since row() and text() loop over them.
  rows_ = rows;
  cols_ = cols;
  vterm_set_size(vt_, rows, cols);
  vterm_screen_flush_damage(screen_);
}

void TerminalScreen::output(const char* bytes, size_t len, void* self) {
  auto* me = static_cast<TerminalScreen*>(self);
  if (me->answer_) me->answer_(std::string_view(bytes, len));
}

void TerminalScreen::feed(std::string_view bytes) {
  // A full erase starts a new page: what scrolled off before it is history no more.
  static constexpr std::string_view kErase = "\x1b[2J";
  // The input is cut after each erase, so scrolled_ is cleared once libvterm has handled the bytes
  // before it, and rows that scroll off later in the same call are kept.
  for (auto at = bytes.find(kErase); at != std::string_view::npos; at = bytes.find(kErase)) {
    vterm_input_write(vt_, bytes.data(), at + kErase.size());
    scrolled_.clear();
    bytes.remove_prefix(at + kErase.size());
  }
  if (!bytes.empty()) vterm_input_write(vt_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

std::string TerminalScreen::row(int r) const {
  std::vector<VTermScreenCell> cells(static_cast<std::size_t>(cols_));
  for (int c = 0; c < cols_; ++c) vterm_screen_get_cell(screen_, VTermPos{r, c}, &cells[c]);
  return cells_text(cells.data(), cols_);
}

std::string TerminalScreen::text() const {
  std::vector<std::string> rows;
  for (int r = 0; r < rows_; ++r) rows.push_back(row(r));
  return join_rows(rows);
}

std::string TerminalScreen::history_and_text() const {
  std::vector<std::string> rows = scrolled_;
  for (int r = 0; r < rows_; ++r) rows.push_back(row(r));
  return join_rows(rows);
}

CellColour TerminalScreen::colour(int r, int c) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{r, c}, &cell);
  CellColour colour;
  // A default or RGB colour leaves CellColour's own 7 on 0 in place.
  if (VTERM_COLOR_IS_INDEXED(&cell.fg) && !VTERM_COLOR_IS_DEFAULT_FG(&cell.fg))
    colour.fg = cell.fg.indexed.idx;
  if (VTERM_COLOR_IS_INDEXED(&cell.bg) && !VTERM_COLOR_IS_DEFAULT_BG(&cell.bg))
    colour.bg = cell.bg.indexed.idx;
  colour.bold = cell.attrs.bold;
  colour.blink = cell.attrs.blink;
  return colour;
}

int TerminalScreen::cursor_row() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row;
}

int TerminalScreen::cursor_col() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col;
}

}  // namespace e2e
