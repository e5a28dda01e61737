// What every command of the tool is handed, and the commands themselves.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "kit/clock.h"
#include "players/player_record.h"
#include "sysop/tool_game.h"

namespace sysop {

struct Command {
  ToolGame& tool;
  kit::Clock& clock;
  std::ostream& out;
  std::ostream& err;
  std::vector<std::string> operands;           // after the command's name
  std::map<std::string, std::string> options;  // "--json" -> "", "--sort" -> "level"
  bool has(const std::string& option) const { return options.count(option) != 0; }
  Game& game() { return tool.game(); }
};

int list_command(Command& c);
int show_command(Command& c);
int edit_command(Command& c);
int delete_command(Command& c);
int reset_command(Command& c);
int fields_command(Command& c);
int nodes_command(Command& c);
int clear_stale_command(Command& c);
int maintenance_command(Command& c);
int bulletin_command(Command& c);
int league_command(Command& c);
int news_command(Command& c);
int init_command(Command& c);
// league status [--json], with the league settings of config.
int league_status_command(Command& c, const std::filesystem::path& config);

// Slot -> node of the players in the game on a running node.
std::map<int32_t, int16_t> running_players(Game& game);
// Text stored in CP437 as UTF-8 for the sysop's terminal; control bytes become their
// glyphs, so a name can never act on the terminal.
std::string shown_text(std::string_view cp437);
// The same text as a JSON string, quotes included.
std::string json_text(std::string_view cp437);

}  // namespace sysop
