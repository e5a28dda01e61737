// The local screen's ANSI and AVATAR interpreter: any bytes, split anywhere between feeds.
// A saved screen redrawn for an ANSI caller must come back cell for cell.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/support/fuzz_input.h"
#include "kit/screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  kit::ScreenModel screen;
  const std::size_t split = in.byte();
  const std::string_view bytes = in.rest();
  const std::size_t at = split < bytes.size() ? split : bytes.size();
  screen.feed(bytes.substr(0, at));
  screen.feed(bytes.substr(at));
  if (screen.cursor_row() < 0 || screen.cursor_row() >= kit::kScreenRows ||
      screen.cursor_col() < 0 || screen.cursor_col() >= kit::kScreenColumns) {
    std::abort();
  }
  screen.text();

  kit::ScreenBuffer saved;
  screen.save(saved);
  kit::render_avatar(saved);
  kit::render_plain(saved);
  kit::ScreenModel redrawn;
  redrawn.feed(kit::render_ansi(saved));
  kit::ScreenBuffer again;
  redrawn.save(again);
  if (again.cells != saved.cells || again.row != saved.row || again.col != saved.col) {
    std::abort();
  }
  return 0;
}
