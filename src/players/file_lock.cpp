#include "players/file_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "game/game.h"
#include "output/screen_helpers.h"
#include "players/player_file.h"
#include "players/player_io.h"

namespace {

// How long a holder may keep the lock before it is taken over: ten of wait_seconds'
// seconds. The lock is looked at again every tick meanwhile, so a node waiting behind a
// save of a few milliseconds gets the lock a tick later instead of a second later.
constexpr int64_t kLockPatienceTicks = 10 * 18;

std::string lock_name(std::string_view name) {
  std::string lock(name);
  if (!lock.empty()) lock.back() = 'X';
  return lock;
}

}  // namespace

void lock_file(Game& game, std::string_view name) {
  const auto path = game.path(lock_name(name));
  const int64_t start = game.door.clock().ticks();
  for (;;) {
    // The exclusive create is the test and the taking in one step.
    FileHandle lock = FileHandle::open(game.files(), path, O_WRONLY | O_CREAT | O_EXCL);
    if (lock.is_open()) return;
    if (errno != EEXIST) return;  // nothing to wait for: never fails, as callers expect
    if (game.door.clock().ticks() - start >= kLockPatienceTicks) break;
    wait_ticks(game, 1);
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
