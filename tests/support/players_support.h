// Helpers for the player data tests: date stamps relative to the fake clock, and a
// scripted caller that notes whether the player file was locked while it was asked.
#pragma once

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include "kit/connection.h"
#include "support/test_game.h"

// The today_stamp of the day n days before the fake clock's now.
inline std::string stamp_days_ago(TestGame& t, int days) {
  std::time_t then = t.clock.now() - static_cast<std::time_t>(days) * 86400;
  std::tm local{};
  localtime_r(&then, &local);
  char stamp[40];
  std::snprintf(stamp, sizeof stamp, "%02d-%02d-%02d", local.tm_mon + 1, local.tm_mday,
                local.tm_year);
  return stamp;
}

inline bool lock_present(const TestGame& t) { return t.exists("NOCTRA.PLX"); }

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
