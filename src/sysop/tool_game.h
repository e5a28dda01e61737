// The game as the sysop's tool runs it: the same Game and kit the door uses, on a line
// that no caller sits at, so the game's own routines (the lock, the maintenance) run
// unchanged and what they would have shown a caller is kept for the tool to report.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "game/game.h"
#include "kit/clock.h"
#include "kit/connection.h"
#include "kit/door_kit.h"

namespace sysop {

// Keeps what is sent; answers any key the game waits for with Enter.
class UnattendedLine : public kit::Connection {
 public:
  void send(std::string_view bytes) override { sent_.append(bytes); }
  std::optional<unsigned char> receive() override;
  bool carrier() override { return true; }
  const std::string& sent() const { return sent_; }

 private:
  std::string sent_;
  bool gave_key_ = false;
};

// A directory as the tool's messages name it: absolute, with no "." or ".." steps, so
// that the default "." reads as the directory it is.
std::filesystem::path absolute_dir(const std::filesystem::path& dir);

class ToolGame {
 public:
  // config: the node configuration whose log the tool writes in, as that node would.
  ToolGame(kit::Clock& clock, const std::filesystem::path& dir,
           const std::string& config = "NOCTRA01.CFG");
  ToolGame(const ToolGame&) = delete;
  ToolGame& operator=(const ToolGame&) = delete;

  Game& game() { return game_; }
  // What the game's routines printed, without colour markup.
  std::string shown() const;

 private:
  void open_game_log(const std::string& config);

  kit::DoorKit door_;
  UnattendedLine* line_;
  Game game_;
};

}  // namespace sysop
