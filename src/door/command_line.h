// The door's command line: -L0/-L1/-L2 fixes new characters' content level, -N<n>
// gives the node. Only the first two arguments count; their first character is not
// examined.
#pragma once

#include <cstdint>
#include <string>

struct CommandLine {
  int16_t language_override = -1;
  int16_t node = 0;
  bool bad_language_switch = false;  // an -L whose third character is not 0, 1 or 2
};

CommandLine parse_command_line(int argc, const char* const* argv);
// "NOCTRA%02d.CFG" for the node.
std::string config_file_name(int16_t node);
