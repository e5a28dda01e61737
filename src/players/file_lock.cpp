// The lock file protocol: NOCTRA.PLX exists while one node works on NOCTRA.PLR.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "game/game.h"
#include "output/screen_helpers.h"
#include "players/player_file.h"
#include "players/player_io.h"

namespace {

constexpr int kLockWaits = 10;

std::string lock_name(std::string_view name) {
  std::string lock(name);
  if (!lock.empty()) lock.back() = 'X';
  return lock;
}

}  // namespace

void lock_file(Game& game, std::string_view name) {
  const auto path = game.path(lock_name(name));
  for (int waits = 0;; ++waits) {
    // The exclusive create is the test and the taking in one step.
    FileHandle lock = FileHandle::open(game.files(), path, O_WRONLY | O_CREAT | O_EXCL);
    if (lock.is_open()) return;
    if (errno != EEXIST) return;  // nothing to wait for: never fails, as callers expect
    if (waits == kLockWaits) break;
    wait_seconds(game, 1);
  }
  // A holder that has not let go in ten seconds has most likely died: take it over.
  FileHandle taken = FileHandle::open(game.files(), path, O_WRONLY | O_CREAT | O_TRUNC);
}

void unlock_file(Game& game, std::string_view name) {
  game.files().unlink(game.path(lock_name(name)));
}

FileLock::FileLock(Game& game, std::string_view name) : game_(game), name_(name) {
  lock_file(game_, name_);
}

void FileLock::release() {
  if (!held_) return;
  held_ = false;
  unlock_file(game_, name_);
}
