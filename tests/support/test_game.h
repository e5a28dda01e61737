// A Game on a scripted caller, a fake clock and a fresh temporary game directory,
// so a test can call any routine of the game and look at what the caller saw.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "game/game.h"
#include "support/make_player.h"
#include "support/test_door.h"

class TestGame : public TestDoor {
 public:
  TestGame();
  explicit TestGame(std::unique_ptr<kit::ScriptedConnection> scripted);

  Game game{door};

  // NOCTRA.PLR as records.
  void write_players(const std::vector<PlayerRecord>& records) const;
  std::vector<PlayerRecord> players() const;
  PlayerRecord record(int slot) const;
};
