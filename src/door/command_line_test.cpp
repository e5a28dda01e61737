#include "door/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

CommandLine parse(std::vector<std::string> args) {
  std::vector<const char*> argv{"noctra"};
  for (const auto& a : args) argv.push_back(a.c_str());
  return parse_command_line(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLine, SwitchesAsTheBbsMayGiveThem) {
  struct Case {
    std::vector<std::string> args;
    int16_t language;
    int16_t node;
    bool bad_language;
  };
  const Case cases[] = {
      {{"-L2", "-N5"}, 2, 5, false},
      {{"-N5", "-L2"}, 2, 5, false},
      {{"-N5", "-L7"}, -1, 5, true},  // start-up stops at the -L, the node not taken
      {{"-L", "-N5"}, -1, 5, true},   // the end of the argument is not 0, 1 or 2
      {{"/n12"}, -1, 12, false},      // first character not examined, case ignored
      {{"xN3"}, -1, 3, false},
      {{}, -1, 0, false},
      {{"-N"}, -1, 0, false},
      {{"-Nabc"}, -1, 0, false},
      {{"-N4x7"}, -1, 4, false},              // reading stops at the first non-digit
      {{"-N1", "-N2"}, -1, 2, false},         // a later match wins
      {{"-N1", "-N2", "-N9"}, -1, 2, false},  // a third argument is ignored
      {{"-N1", "-L0", "-L7"}, 0, 1, false},
      {{"N", "L"}, -1, 0, false},  // shorter than two characters: nothing
      {{"-l1"}, 1, 0, false},
      {{"-N99999"}, -1, 32767, false},
      // Options with two dashes are taken out first: the switches are the first two
      // arguments left.
      {{"--dir", "/Lost/N7", "-N3", "-L1"}, 1, 3, false},  // "/L..." is no -L here
      {{"-N3", "--socket", "4", "-L2"}, 2, 3, false},
      {{"-N3", "-L1", "--dir=/opt/noctra", "-N9"}, 1, 3, false},
  };
  for (const auto& c : cases) {
    std::string label;
    for (const auto& a : c.args) label += a + " ";
    SCOPED_TRACE(label);
    const CommandLine line = parse(c.args);
    EXPECT_EQ(line.problem, "");
    EXPECT_EQ(line.bad_language_switch, c.bad_language);
    EXPECT_EQ(line.node, c.node);
    if (c.bad_language) continue;
    EXPECT_EQ(line.language_override, c.language);
  }
}

TEST(CommandLine, DirectoryAndSocketOptions) {
  struct Case {
    std::vector<std::string> args;
    std::string game_dir;
    int socket;
    std::string problem;
  };
  const Case cases[] = {
      {{"-N3"}, "", -1, ""},
      {{"-N3", "--dir", "/opt/noctra"}, "/opt/noctra", -1, ""},
      {{"--dir=../noctra", "-N3"}, "../noctra", -1, ""},
      {{"--dir", "-N3"}, "-N3", -1, ""},  // a value is the next argument, whatever it is
      {{"-N%N", "--socket", "4"}, "", 4, ""},
      {{"--socket=12", "--dir", "d"}, "d", 12, ""},
      {{"-N3", "--dir"}, "", -1, "--dir needs the game directory"},
      {{"--dir="}, "", -1, "--dir needs the game directory"},
      {{"--socket"}, "", -1, "--socket needs the number of the caller's socket (none given)"},
      {{"--socket", "%H"}, "", -1, "--socket needs the number of the caller's socket (not \"%H\")"},
      {{"--socket", "-4"}, "", -1, "--socket needs the number of the caller's socket (not \"-4\")"},
      {{"--socket", "9999999999"},
       "",
       -1,
       "--socket needs the number of the caller's socket (not \"9999999999\")"},
      {{"-N3", "--node=3"},
       "",
       -1,
       "unknown option --node (the options are -N<node>, -L<0, 1 or 2>, --dir DIR, "
       "--socket N, --help and --version)"},
      {{"--"},
       "",
       -1,
       "unknown option -- (the options are -N<node>, -L<0, 1 or 2>, --dir DIR, --socket N, "
       "--help and --version)"},
  };
  for (const auto& c : cases) {
    std::string label;
    for (const auto& a : c.args) label += a + " ";
    SCOPED_TRACE(label);
    const CommandLine line = parse(c.args);
    EXPECT_EQ(line.problem, c.problem);
    EXPECT_EQ(line.game_dir, c.game_dir);
    EXPECT_EQ(line.caller_socket, c.socket);
  }
}

// --help and --version are options like --dir: anywhere on the line, never in the way
// of a switch; the door's own switches with an h or a v stay what they were.
TEST(CommandLine, HelpAndVersion) {
  enum Says { Plays, Help, Version };
  struct Case {
    std::vector<std::string> args;
    Says says;
    int16_t node;
    std::string problem;
  };
  const Case cases[] = {
      {{"--version"}, Version, 0, ""},
      {{"-N3", "--version"}, Version, 3, ""},
      {{"--help", "-N3"}, Help, 3, ""},
      {{"-N3", "--dir", "/srv/noctra", "--help"}, Help, 3, ""},
      {{"-N3"}, Plays, 3, ""},
      {{"/n3", "-h"}, Plays, 3, ""},
      {{"-help"}, Plays, 0, ""},
      {{"/help", "-V"}, Plays, 0, ""},
      {{"-?"}, Plays, 0, ""},
      {{"--help=yes"}, Plays, 0, "--help takes no value"},
      {{"--version", "--verbose"},
       Plays,
       0,
       "unknown option --verbose (the options are -N<node>, -L<0, 1 or 2>, --dir DIR, "
       "--socket N, --help and --version)"},
  };
  for (const auto& c : cases) {
    std::string label;
    for (const auto& a : c.args) label += a + " ";
    SCOPED_TRACE(label);
    const CommandLine line = parse(c.args);
    EXPECT_EQ(line.problem, c.problem);
    EXPECT_EQ(line.node, c.node);
    const auto text = information_text(line);
    switch (c.says) {
      case Plays:
        EXPECT_EQ(text, std::nullopt);
        break;
      case Version:
        EXPECT_EQ(text, "noctra " NOCTRA_VERSION "\n");
        break;
      case Help:
        ASSERT_TRUE(text);
        EXPECT_NE(text->find("usage: noctra [-N<node>] [-L0|-L1|-L2] [--dir DIR] [--socket N]\n"),
                  std::string::npos)
            << *text;
        break;
    }
  }
}

TEST(CommandLine, ConfigurationFileIsNamedAfterTheNode) {
  EXPECT_EQ(config_file_name(0), "NOCTRA00.CFG");
  EXPECT_EQ(config_file_name(3), "NOCTRA03.CFG");
  EXPECT_EQ(config_file_name(7), "NOCTRA07.CFG");
  EXPECT_EQ(config_file_name(123), "NOCTRA123.CFG");
  EXPECT_EQ(config_file_name(parse({"/n12"}).node), "NOCTRA12.CFG");
}

}  // namespace
