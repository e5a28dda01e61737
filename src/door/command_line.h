// The door's command line: -L0/-L1/-L2 fixes new characters' content level, -N<n>
// gives the node. Only the first two arguments count; their first character is not
// examined. Options spelled with two dashes (--dir DIR, --socket N, --help, --version)
// are taken out first, wherever they stand, so they never take the place of a switch: no
// switch has a dash as its second character, so none of them meant anything before.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct CommandLine {
  int16_t language_override = -1;
  // What -N names. Start-up takes it as the node only when -L is good, but finds the
  // game directory with it either way.
  int16_t node = 0;
  bool bad_language_switch = false;  // an -L whose third character is not 0, 1 or 2
  std::string game_dir;              // --dir: the game directory; empty when not given
  int caller_socket = -1;            // --socket: the caller's socket; -1 when not given
  std::string problem;               // an option the door cannot use; empty when none
  bool help = false;                 // --help: print the command line instead of playing
  bool version = false;              // --version: print the version instead of playing
};

CommandLine parse_command_line(int argc, const char* const* argv);
// "NOCTRA%02d.CFG" for the node.
std::string config_file_name(int16_t node);
// What `noctra --help` or `noctra --version` prints in place of a call; nothing when the
// line asks for neither (or has a problem, which is told instead).
std::optional<std::string> information_text(const CommandLine& line);
