#include "door/game_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace {

// The BBS starts the door in start; the program and the game's files lie in program.
class GameDirChoiceTest : public ::testing::Test {
 protected:
  GameDirChoiceTest() {
    std::filesystem::create_directories(start);
    std::filesystem::create_directories(program);
  }
  void write(const std::filesystem::path& file) { std::ofstream(file) << "MOVES 25\n"; }
  TempDir temp;
  std::filesystem::path start = temp.path() / "bbs";
  std::filesystem::path program = temp.path() / "noctra";
};

TEST_F(GameDirChoiceTest, StartDirectoryOnlyWhenItHoldsTheNodesConfiguration) {
  write(program / "NOCTRA03.CFG");
  EXPECT_EQ(choose_game_dir("", start, program, "NOCTRA03.CFG").dir, program);
  write(start / "NOCTRA01.CFG");  // another node's file
  EXPECT_EQ(choose_game_dir("", start, program, "NOCTRA03.CFG").dir, program);
  std::filesystem::create_directory(start / "NOCTRA03.CFG");  // not a file
  EXPECT_EQ(choose_game_dir("", start, program, "NOCTRA03.CFG").dir, program);
  EXPECT_EQ(choose_game_dir("", start, program, "NOCTRA01.CFG").dir, start);
  // Where the system cannot say where the program is, the start directory as before.
  EXPECT_EQ(choose_game_dir("", start, "", "NOCTRA03.CFG").dir, start);
  // Neither holds one: the program's directory, so nothing lands in the start directory.
  EXPECT_EQ(choose_game_dir("", start, program, "NOCTRA07.CFG").dir, program);
}

TEST_F(GameDirChoiceTest, DirOptionNamesItOutright) {
  write(start / "NOCTRA03.CFG");
  std::filesystem::create_directories(temp.path() / "game");
  struct Case {
    std::string named;
    std::filesystem::path dir;
    std::string problem;
  };
  const Case cases[] = {
      {(temp.path() / "game").string(), temp.path() / "game", ""},
      {(temp.path() / "game/").string(), temp.path() / "game", ""},
      {"../game", temp.path() / "game", ""},  // from the start directory
      {".", start, ""},
      {"../nowhere", temp.path() / "nowhere", "--dir ../nowhere is no directory"},
      {"NOCTRA03.CFG", start / "NOCTRA03.CFG", "--dir NOCTRA03.CFG is no directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    const GameDirChoice choice = choose_game_dir(c.named, start, program, "NOCTRA03.CFG");
    EXPECT_EQ(choice.problem, c.problem);
    if (c.problem.empty()) {
      EXPECT_EQ(choice.dir, c.dir);
    }
  }
}

}  // namespace
