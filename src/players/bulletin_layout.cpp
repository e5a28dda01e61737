#include "players/bulletin_layout.h"

#include <array>
#include <cstdio>

namespace bulletin {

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

int hunter_cells(int hunters, int vampires, int cells) {
  const int all = hunters + vampires;
  if (all <= 0) return 0;
  int share = static_cast<int>((static_cast<int64_t>(hunters) * cells + all / 2) / all);
  if (hunters > 0 && share == 0) share = 1;
  if (vampires > 0 && share == cells) share = cells - 1;
  return share;
}

}  // namespace bulletin
