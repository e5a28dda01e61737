#include "sysop/tool_game.h"

#include "kit/config.h"

namespace sysop {

std::optional<unsigned char> UnattendedLine::receive() {
  // One key per look, so that the kit's collecting loop ends.
  gave_key_ = !gave_key_;
  if (gave_key_) return static_cast<unsigned char>('\r');
  return std::nullopt;
}

std::filesystem::path absolute_dir(const std::filesystem::path& dir) {
  std::error_code error;
  std::filesystem::path whole = std::filesystem::absolute(dir, error).lexically_normal();
  if (error) return dir;
  if (!whole.has_filename() && whole.has_parent_path() && whole != whole.root_path()) {
    whole = whole.parent_path();  // "/games/noctra/" as "/games/noctra"
  }
  return whole;
}

ToolGame::ToolGame(kit::Clock& clock, const std::filesystem::path& dir, const std::string& config)
    : door_(clock), game_(door_) {
  auto line = std::make_unique<UnattendedLine>();
  line_ = line.get();
  door_.use_connection(std::move(line));
  door_.dir = dir;
  door_.settings.program_name = "NOCTRA-SYSOP";
  door_.settings.read_door_information = false;
  door_.settings.log_exit = false;  // the tool's own exit status is not an errorlevel
  door_.config.disable_logging = true;
  door_.session.minutes_left = 1440;
  door_.init();
  game_.dir = dir;
  // Not a node: its presence file name is one no door can have.
  game_.node_number = 0;
  open_game_log(config);
}

// What the game's routines log while the tool runs them (a lock taken over, a journal
// finished, a file error) goes where a node's would: into the log the node configuration
// names, DOOR.LOG unless it names another, none when it turns logging off. The kit's own
// start lines stay out: the tool is no call.
void ToolGame::open_game_log(const std::string& config) {
  kit::KitConfig node;
  kit::read_config_file(game_.path(config), node, nullptr);
  door_.log() = kit::Log{};
  door_.log().open(game_.path(node.log_file_name), "NOCTRA-SYSOP", !node.disable_logging);
}

std::string ToolGame::shown() const {
  std::string text;
  for (char c : line_->sent()) {
    if (c == '\r') continue;
    text += c;
  }
  return text;
}

}  // namespace sysop
