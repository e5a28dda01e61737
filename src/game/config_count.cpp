/*
 * Reads a count from the configuration leniently and logs a note when it was not written as a
 * plain number. The value is used either way: the check in written_as_count decides only about the
 * note, never about the result.
 */
#include "game/config_count.h"

#include <algorithm>
#include <string>

#include "game/game.h"
#include "output/game_log.h"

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
  // Growth stops once n passes 32768, so n stays below 327690 and cannot overflow. "-40000"
  // reaches 40000 and is held at -32768.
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
  // Drops leading zeros but keeps the last digit, so "000" becomes "0". With no other digit the
  // search gives npos, and the minimum picks size - 1.
  digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size() - 1));
  // Texts of equal length compare as their numbers do: "00032768" is cut to "32768" and refused.
  return digits.size() < 5 || (digits.size() == 5 && digits <= "32767");
}

}  // namespace

void log_config_note(Game& game, const kit::ConfigPlace& place, std::string_view what) {
  log_line(game, "config: " + place.file.filename().string() + " line " +
                     std::to_string(place.line) + ": " + std::string(what));
}

int16_t read_config_count(Game& game, std::string_view keyword, std::string_view value,
                          const kit::ConfigPlace& place) {
  const int16_t read = config_signed_decimal(value);
  if (!written_as_count(value)) {
    log_config_note(game, place,
                    std::string(keyword) + " \"" + std::string(value) +
                        "\" is not a number from 0 to 32767; read as " + std::to_string(read));
  }
  return read;
}
