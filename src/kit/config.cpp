#include "kit/config.h"

#include <fstream>

namespace kit {

bool split_config_line(std::string_view, std::string&, std::string&) { return false; }
long config_number(std::string_view) { return 0; }
unsigned long config_hexadecimal(std::string_view) { return 0; }
PagingHours config_two_times(std::string_view) { return {}; }

bool read_config_file(const std::filesystem::path& name, KitConfig&, const ConfigLineHandler&) {
  std::ifstream in(name);
  return static_cast<bool>(in);
}

}  // namespace kit
