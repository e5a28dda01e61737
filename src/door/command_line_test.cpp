#include "door/command_line.h"

#include <gtest/gtest.h>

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
      {{"-N5", "-L7"}, -1, 0, true},  // -L is checked before any node is read
      {{"-L", "-N5"}, -1, 0, true},   // the end of the argument is not 0, 1 or 2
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
  };
  for (const auto& c : cases) {
    std::string label;
    for (const auto& a : c.args) label += a + " ";
    SCOPED_TRACE(label);
    const CommandLine line = parse(c.args);
    EXPECT_EQ(line.bad_language_switch, c.bad_language);
    if (c.bad_language) continue;
    EXPECT_EQ(line.language_override, c.language);
    EXPECT_EQ(line.node, c.node);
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
