#include "door/config_handler.h"

#include <algorithm>
#include <string>

#include "game/game.h"
#include "output/game_log.h"
#include "players/news_file.h"

int16_t config_signed_decimal(std::string_view value) {
  std::size_t i = 0;
  while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
  bool negative = false;
  if (i < value.size() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
  long n = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
    // Saturate rather than wrap: "MOVES 99999" must not turn into a negative count.
    if (n <= 32768) n = n * 10 + (value[i] - '0');
  }
  if (negative) return static_cast<int16_t>(n > 32768 ? -32768 : -n);
  return static_cast<int16_t>(n > 32767 ? 32767 : n);
}

namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Digits alone (after any blanks), of a number the 16-bit setting holds as written.
bool written_as_count(std::string_view value) {
  const std::size_t start = value.find_first_not_of(" \t");
  if (start == std::string_view::npos) return false;
  std::string_view digits = value.substr(start);
  if (!std::all_of(digits.begin(), digits.end(), is_digit)) return false;
  digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size() - 1));
  return digits.size() < 5 || (digits.size() == 5 && digits <= "32767");
}

void note(Game& game, const kit::ConfigPlace& place, const std::string& what) {
  log_line(game, "config: " + place.file.filename().string() + " line " +
                     std::to_string(place.line) + ": " + what);
}

int16_t read_count(Game& game, std::string_view keyword, std::string_view value,
                   const kit::ConfigPlace& place) {
  const int16_t read = config_signed_decimal(value);
  if (!written_as_count(value)) {
    note(game, place,
         std::string(keyword) + " \"" + std::string(value) +
             "\" is not a number from 0 to 32767; read as " + std::to_string(read));
  }
  return read;
}

}  // namespace

void on_config_line(Game& game, std::string_view keyword, std::string_view value,
                    const kit::ConfigPlace& place) {
  if (keyword == "MOVES") {
    game.moves_per_day = read_count(game, keyword, value, place);
  } else if (keyword == "INACTIVEEXPIRE") {
    game.inactive_expire_days = read_count(game, keyword, value, place);
  } else if (keyword == "SCOREBULLETINS") {
    game.bulletin_dir = value.empty() ? std::string(".") : std::string(value);
  } else if (keyword.starts_with("LEAGUE")) {
    game.in_league = true;
  } else if (std::string why; apply_news_setting(game, keyword, value, why) && !why.empty()) {
    note(game, place, why);
  }
}
