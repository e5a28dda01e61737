// Helpers for the player data tests: date stamps relative to the fake clock, scripted
// callers that note whether the player file was locked while they were asked or let
// another node act meanwhile, and two players on a disk that can fail.
#pragma once

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "kit/connection.h"
#include "output/screen_helpers.h"
#include "support/faulty_files.h"
#include "support/make_player.h"
#include "support/test_game.h"

// The today_stamp of the day n days before the fake clock's now.
inline std::string stamp_days_ago(TestGame& t, int days) {
  return stamp_of(t.clock.now() - static_cast<std::time_t>(days) * 86400);
}

inline bool lock_present(const TestGame& t) {
  return t.exists("NOCTRA.PLX");
}

// Every key the game reads is read from here; it remembers if NOCTRA.PLX existed then.
class LockWatchingLine : public kit::ScriptedConnection {
 public:
  explicit LockWatchingLine(std::filesystem::path lock) : lock_(std::move(lock)) {}
  std::optional<unsigned char> receive() override {
    if (keys_left() && std::filesystem::exists(lock_)) locked_while_reading = true;
    return ScriptedConnection::receive();
  }
  bool locked_while_reading = false;

 private:
  std::filesystem::path lock_;
};

// Runs something once, when the game first waits for a key (or the first time once it
// has sent the text after_sent): another node acting while this caller reads a prompt.
class MeanwhileLine : public kit::ScriptedConnection {
 public:
  explicit MeanwhileLine(std::function<void()> meanwhile, std::string after_sent = "")
      : meanwhile_(std::move(meanwhile)), after_sent_(std::move(after_sent)) {}
  std::optional<unsigned char> receive() override {
    if (meanwhile_ && sent().find(after_sent_) != std::string::npos) {
      std::exchange(meanwhile_, nullptr)();
    }
    return ScriptedConnection::receive();
  }

 private:
  std::function<void()> meanwhile_;
  std::string after_sent_;
};

// Two players on disk, each with money, both loaded (the caller at slot 0, the other at
// slot 1) and changed in memory, on a disk the test can make fail.
class TwoPlayers : public TestGame {
 public:
  TwoPlayers() {
    PlayerRecord me = make_player("me", "Me");
    me.bank = 100;
    PlayerRecord other = make_player("other", "Other");
    other.bank = 5;
    write_players({me, other});
    before = read_file("NOCTRA.PLR");
    game.current = me;
    game.current.experience = 999;
    game.current_slot = 0;
    game.current_bank_on_disk = 100;
    game.other = other;
    game.other.experience = 888;
    game.other_slot = 1;
    game.file_system = &files;
  }
  // Every player's bank and purse together.
  long long money() const {
    long long sum = 0;
    for (const PlayerRecord& r : players()) sum += int64_t{r.bank} + r.on_hand;
    return sum;
  }
  std::string log() const { return exists("DOOR.LOG") ? read_file("DOOR.LOG") : ""; }
  // What the next copy to take the lock sees: the files as the last one left them,
  // through a disk of its own.
  void next_copy() { game.file_system = &later; }

  FaultyFileSystem files;
  FaultyFileSystem later;
  std::string before;  // NOCTRA.PLR as written
};
