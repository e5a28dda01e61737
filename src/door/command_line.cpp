#include "door/command_line.h"

#include <cctype>
#include <cstdio>
#include <string_view>

namespace {

char second_upper(std::string_view arg) {
  return arg.size() >= 2 ? static_cast<char>(std::toupper(static_cast<unsigned char>(arg[1]))) : 0;
}

int16_t leading_number(std::string_view text) {
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    if (value > 32767) value = 32767;
  }
  return static_cast<int16_t>(value);
}

}  // namespace

CommandLine parse_command_line(int argc, const char* const* argv) {
  CommandLine line;
  const int count = argc - 1 < 2 ? argc - 1 : 2;
  for (int i = 1; i <= count; ++i) {
    std::string_view arg = argv[i];
    if (second_upper(arg) != 'L') continue;
    char level = arg.size() >= 3 ? arg[2] : '\0';
    if (level < '0' || level > '2') {
      line.bad_language_switch = true;
      return line;
    }
    line.language_override = static_cast<int16_t>(level - '0');
  }
  for (int i = 1; i <= count; ++i) {
    std::string_view arg = argv[i];
    if (second_upper(arg) == 'N') line.node = leading_number(arg.substr(2));
  }
  return line;
}

std::string config_file_name(int16_t node) {
  char name[32];
  std::snprintf(name, sizeof name, "NOCTRA%02d.CFG", node);
  return name;
}
