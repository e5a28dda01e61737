// Which directory is the game directory: where the configuration, the player file, the
// display files and the log are, whichever directory the BBS starts the door in.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

struct GameDirChoice {
  std::filesystem::path dir;
  std::string problem;  // why the door cannot start; empty when dir is good
};

// named (from --dir, relative to start) when given; else start when it holds
// config_file, the node's configuration; else program, the directory of the door itself
// (start when that is unknown). Nothing is written into a start directory passed over:
// BBSes start doors in their own root or a node's temporary directory.
GameDirChoice choose_game_dir(std::string_view named, const std::filesystem::path& start,
                              const std::filesystem::path& program, std::string_view config_file);
