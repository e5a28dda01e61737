/*
 * Picks the game directory from the --dir name, the start directory or the program's own; only a
 * bad --dir is reported as a problem.
 */
#include "door/game_dir.h"

#include <system_error>

GameDirChoice choose_game_dir(std::string_view named, const std::filesystem::path& start,
                              const std::filesystem::path& program, std::string_view config_file) {
  std::error_code error;
  GameDirChoice choice;
  if (!named.empty()) {
    std::filesystem::path dir =
        std::filesystem::absolute(start / std::string(named), error).lexically_normal();
    // A trailing slash leaves an empty file name, which parent_path drops; a bare root has no
    // relative path and stays as it is.
    if (!dir.has_filename() && dir.has_relative_path()) dir = dir.parent_path();  // "/x/y/"
    if (error || !std::filesystem::is_directory(dir, error)) {
      choice.problem = "--dir " + std::string(named) + " is no directory";
    }
    choice.dir = dir;
    return choice;
  }
  if (program.empty() ||
      std::filesystem::is_regular_file(start / std::string(config_file), error)) {
    choice.dir = start;
  } else {
    choice.dir = program;
  }
  return choice;
}
