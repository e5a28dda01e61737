// Feeds a display file to the kit's screen model, as a caller's terminal would show
// it, and prints the cells: one line per row, each cell as two hex bytes (character
// and attribute). tools/screenshot.py draws the pictures of the README from it.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "kit/screen.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: screen_cells FILE.ANS\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "screen_cells: cannot read " << argv[1] << "\n";
    return 1;
  }
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  kit::ScreenModel screen;
  screen.feed(bytes);
  static const char kHex[] = "0123456789abcdef";
  for (int row = 0; row < kit::kScreenRows; ++row) {
    std::string line;
    for (int col = 0; col < kit::kScreenColumns; ++col) {
      const kit::Cell& cell = screen.at(row, col);
      for (unsigned v : {unsigned{cell.ch}, unsigned{cell.attr}}) {
        line += kHex[v >> 4];
        line += kHex[v & 15];
      }
    }
    std::cout << line << "\n";
  }
  return 0;
}
