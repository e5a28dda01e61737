/*
 * Builds bulletins as lines of coloured runs and turns them into bytes in one place. Callers
 * compose screens out of Line values, such as those of title_box, and render writes them with or
 * without ANSI colour, so both forms share one layout. The remaining helpers format dates, handles
 * and the hunters' share of a bar.
 */
#include "players/bulletin_layout.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "kit/markup.h"

namespace bulletin {
namespace {

constexpr uint8_t kFrame = 4;         // red
constexpr uint8_t kTitleColour = 15;  // bright white
constexpr uint8_t kDateColour = 14;   // bright yellow

// An odd space goes to the right: 5 characters in 10 columns get 2 before and 3 after. Text wider
// than the column is not cut, since repeat treats a negative count as zero, and it would push the
// frame out.
std::string centred(std::string_view text, int width) {
  const int left = (width - static_cast<int>(text.size())) / 2;
  return repeat(' ', left) + std::string(text) +
         repeat(' ', width - left - static_cast<int>(text.size()));
}

Line frame_line(char left, char right) {
  return {{kFrame,
           std::string(1, left) + repeat(kDouble, kBulletinColumns - 2) + std::string(1, right)}};
}

Line framed(uint8_t colour, std::string_view text) {
  const std::string side(1, kDoubleSide);
  return {{kFrame, side}, {colour, centred(text, kBulletinColumns - 2)}, {kFrame, side}};
}

}  // namespace

std::string long_date(const std::tm& date) {
  static constexpr std::array<const char*, 7> kDays{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                    "Thursday", "Friday", "Saturday"};
  static constexpr std::array<const char*, 12> kMonths{
      "January", "February", "March",     "April",   "May",      "June",
      "July",    "August",   "September", "October", "November", "December"};
  char text[64];
  std::snprintf(text, sizeof text, "%s, %d %s %d",
                kDays[static_cast<std::size_t>(date.tm_wday % 7)], date.tm_mday,
                kMonths[static_cast<std::size_t>(date.tm_mon % 12)], date.tm_year + 1900);
  return text;
}

std::string repeat(char c, int n) {
  return std::string(static_cast<std::size_t>(std::max(n, 0)), c);
}

std::vector<Line> title_box(std::string_view title, const std::tm& date) {
  return {frame_line(kTopLeft, kTopRight),
          framed(kTitleColour, title),
          framed(kDateColour, long_date(date)),
          frame_line(kBottomLeft, kBottomRight),
          {}};
}

std::string render(std::vector<std::vector<Line>> screens, bool colour) {
  // Pads each screen but the last to the full number of lines, so the next one starts at the top
  // of a screen. A longer screen would lose its extra lines here.
  for (std::size_t i = 0; i + 1 < screens.size(); ++i) screens[i].resize(kBulletinScreenLines);
  std::string out;
  // No colour has been sent yet. From then on the value carries over lines and screens, as the
  // terminal's own colour does.
  int last = -1;
  for (const auto& lines : screens) {
    for (const Line& line : lines) {
      for (const Run& run : line) {
        if (colour) {
          out += kit::ansi_attribute_codes(last, run.attribute);
          last = run.attribute;
        }
        out += run.text;
      }
      out += "\r\n";
    }
  }
  // Leaves the terminal in light grey on black, whatever colour the last run had.
  if (colour) out += kit::ansi_attribute_codes(last, 7);
  return out;
}

std::string printable(std::string_view handle) {
  std::string out(handle);
  for (char& c : out) {
    // The cast matters where char is signed: bytes from 0x80 up would be negative, count as below
    // 0x20 and turn into question marks.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return out;
}

int hunter_cells(int hunters, int vampires, int cells) {
  const int all = hunters + vampires;
  if (all <= 0) return 0;
  // Rounds to the nearest cell, with 64 bits for the product. A side that has anyone keeps a cell:
  // 1 hunter and 99 vampires in 20 cells give (20 + 50) / 100 = 0, raised to 1; the reverse gives
  // 20, lowered to 19. With a single cell and both sides present, the vampires get it.
  int share = static_cast<int>((static_cast<int64_t>(hunters) * cells + all / 2) / all);
  if (hunters > 0 && share == 0) share = 1;
  if (vampires > 0 && share == cells) share = cells - 1;
  return share;
}

}  // namespace bulletin
