// A Game on a scripted caller, a fake clock and a fresh temporary game directory,
// so a test can call any routine of the game and look at what the caller saw.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/game.h"
#include "kit/clock.h"
#include "kit/connection.h"
#include "kit/door_kit.h"

class TestGame {
 public:
  TestGame();
  ~TestGame();
  TestGame(const TestGame&) = delete;
  TestGame& operator=(const TestGame&) = delete;

  kit::FakeClock clock;
  kit::DoorKit door{clock};
  Game game{door};
  kit::ScriptedConnection* line = nullptr;  // owned by door
  std::filesystem::path dir;

  // The caller presses these keys (queued; read as the game asks for them).
  void types(std::string_view keys) { line->type(keys); }
  // Every byte sent to the caller so far.
  const std::string& output() const { return line->sent(); }
  // The output without ANSI and AVATAR codes.
  std::string text() const;
  void clear_output() { line->clear_sent(); }
  const kit::ScreenModel& screen() const { return door.screen(); }

  // Runs f; returns the errorlevel if the door ended inside it, nullopt if f returned.
  template <typename F>
  std::optional<int> run(F&& f) {
    try {
      f();
    } catch (const kit::DoorExit& done) {
      return done.errorlevel;
    }
    return std::nullopt;
  }

  // Files of the game directory.
  std::filesystem::path path(std::string_view name) const { return dir / std::string(name); }
  void write_file(std::string_view name, std::string_view bytes) const;
  std::string read_file(std::string_view name) const;
  bool exists(std::string_view name) const;

  // NOCTRA.PLR as records.
  void write_players(const std::vector<PlayerRecord>& records) const;
  std::vector<PlayerRecord> players() const;
  PlayerRecord record(int slot) const;
};

// How many times what occurs in text.
int count_of(std::string_view text, std::string_view what);

// Removes ANSI CSI sequences and AVATAR attribute codes from bytes.
std::string strip_codes(std::string_view bytes);

// A plausible living character for tests; change what the test is about.
PlayerRecord make_player(std::string_view bbs_name, std::string_view handle, bool vampire = false);
