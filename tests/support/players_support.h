// Helpers for the player data tests: date stamps relative to the fake clock, and a
// scripted caller that notes whether the player file was locked while it was asked.
#pragma once

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "kit/connection.h"
#include "output/screen_helpers.h"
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
