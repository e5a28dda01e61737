/*
 * Turns the door's arguments into a CommandLine, and that into a configuration file name or an
 * information text. parse_command_line walks the arguments once, handing long options to
 * take_long_option and keeping the first two others, then reads those two for the language level
 * and again for the node. Nothing is printed here: an unusable option is left as text in
 * line.problem, which ends the walk and makes information_text return nothing.
 */
#include "door/command_line.h"

#include <cctype>
#include <cstdio>
#include <string_view>
#include <vector>

#include "game/game.h"

namespace {

// Gives 0 for an argument shorter than two characters, so a bare "N" matches no switch. The cast
// to unsigned char is needed because toupper is undefined for most negative values.
char second_upper(std::string_view arg) {
  return arg.size() >= 2 ? static_cast<char>(std::toupper(static_cast<unsigned char>(arg[1]))) : 0;
}

int16_t leading_number(std::string_view text) {
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    // Capping after each digit keeps the next multiplication within int. "99999" is cut to 32767
    // at its fifth digit, while "4x7" gives 4 and "abc" gives 0.
    if (value > 32767) value = 32767;
  }
  return static_cast<int16_t>(value);
}

bool is_long_option(std::string_view arg) {
  return arg.size() >= 2 && arg[0] == '-' && arg[1] == '-';
}

// A descriptor number: digits only, few enough to fit an int.
bool read_descriptor(std::string_view text, int& fd) {
  // Nine digits reach at most 999999999, which fits a 32-bit int. fd is written only once the
  // whole text has passed.
  if (text.empty() || text.size() > 9) return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  fd = value;
  return true;
}

// Takes the long option at argv[i] (and its value, "--dir DIR" or "--dir=DIR") into
// line; i moves past what it took. Sets line.problem when it cannot be used.
void take_long_option(int argc, const char* const* argv, int& i, CommandLine& line) {
  std::string_view arg = argv[i];
  std::string_view name = arg;
  std::string_view value;
  bool has_value = false;
  if (const auto equals = arg.find('='); equals != std::string_view::npos) {
    name = arg.substr(0, equals);
    value = arg.substr(equals + 1);
    has_value = true;
  }
  if (name == "--help" || name == "--version") {
    if (has_value) line.problem = std::string(name) + " takes no value";
    (name == "--help" ? line.help : line.version) = true;
    return;
  }
  if (name != "--dir" && name != "--socket") {
    line.problem = "unknown option " + std::string(name) + " (the options are -N<node>, " +
                   "-L<0, 1 or 2>, --dir DIR, --socket N, --help and --version)";
    return;
  }
  // The next argument is taken whatever it looks like, so "--dir -N3" names a directory "-N3".
  // Advancing i, the caller's loop index, keeps it from being read as a switch too.
  if (!has_value && i + 1 < argc) {
    value = argv[++i];
    has_value = true;
  }
  if (name == "--dir") {
    if (value.empty()) line.problem = "--dir needs the game directory";
    line.game_dir = value;
  } else if (!has_value || !read_descriptor(value, line.caller_socket)) {
    line.problem = "--socket needs the number of the caller's socket (" +
                   (has_value ? "not \"" + std::string(value) + "\"" : std::string("none given")) +
                   ")";
    // Clears the number an earlier good --socket may have left.
    line.caller_socket = -1;
  }
}

}  // namespace

CommandLine parse_command_line(int argc, const char* const* argv) {
  CommandLine line;
  std::vector<std::string_view> switches;
  for (int i = 1; i < argc && line.problem.empty(); ++i) {
    if (is_long_option(argv[i])) {
      take_long_option(argc, argv, i, line);
    } else if (switches.size() < 2) {
      switches.emplace_back(argv[i]);
    }
  }
  for (std::string_view arg : switches) {
    if (second_upper(arg) != 'L') continue;
    char level = arg.size() >= 3 ? arg[2] : '\0';
    // A bad level ends this pass but keeps the value of an earlier good one: "-L1 -L7" leaves 1
    // with bad_language_switch set.
    if (level < '0' || level > '2') {
      line.bad_language_switch = true;
      break;
    }
    line.language_override = static_cast<int16_t>(level - '0');
  }
  // A separate pass, so the node is read even after a bad -L: "-L -N5" still gives 5. A match has
  // at least two characters, so substr(2) is in range and "-N" gives 0.
  for (std::string_view arg : switches) {
    if (second_upper(arg) == 'N') line.node = leading_number(arg.substr(2));
  }
  return line;
}

std::string config_file_name(int16_t node) {
  char name[32];
  std::snprintf(name, sizeof name, "NOCTRA%02d.CFG", node);
  return name;
}

std::optional<std::string> information_text(const CommandLine& line) {
  // The problem is tested first because help or version may be set along with it, as "--help=yes"
  // does.
  if (!line.problem.empty() || (!line.help && !line.version)) return std::nullopt;
  if (!line.help) return std::string("noctra ") + kVersion + "\n";
  return std::string("NOCTRA: Sanguelle ") + kVersion +
         ", a door game for bulletin-board systems\n"
         "\n"
         "usage: noctra [-N<node>] [-L0|-L1|-L2] [--dir DIR] [--socket N]\n"
         "       noctra --help | --version\n"
         "\n"
         "The BBS starts one copy per caller, with the node number. The switches are the\n"
         "first two arguments that are not options, and the first character of each is not\n"
         "looked at: -N3, /N3 and /n3 all mean node 3. The game directory is --dir, else\n"
         "the start directory when it holds the node's NOCTRA<nn>.CFG, else the directory\n"
         "of the program (or of the link to it) the BBS ran.\n"
         "\n"
         "  -N<node>     the node, 1 to 9999; its configuration is NOCTRA<nn>.CFG\n"
         "  -L0|-L1|-L2  new characters' content level: Prude, Rude or Lewd\n"
         "  --dir DIR    the game directory\n"
         "  --socket N   the caller is on the telnet socket that is descriptor N\n"
         "  --help       this text\n"
         "  --version    the version\n"
         "\n"
         "Errorlevels: 0 the game ended, 1 the line dropped, 2 no usable drop file (or a\n"
         "node above 9999, or a bad option), 3 the caller's time ran out, 4 inactivity,\n"
         "5 the sysop hung up, 10 a file of the game directory could not be used (DOOR.LOG\n"
         "names it).\n"
         "\n"
         "See noctra(6); the sysop's tool is noctra-sysop(8).\n";
}
