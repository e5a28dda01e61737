#include "players/file_lock.h"

#include <cerrno>
#include <cstdint>
#include <filesystem>

#include "game/game.h"
#include "output/game_log.h"
#include "output/screen_helpers.h"
#include "players/file_failure.h"
#include "players/journal.h"
#include "players/player_file.h"

namespace {

// How long a running holder may keep the lock before a waiter gives up: ten of
// wait_seconds' seconds. The lock is looked at again every tick meanwhile, so a node
// waiting behind a save of a few milliseconds gets the lock a tick later instead of a
// second later.
constexpr int64_t kLockPatienceTicks = 10 * 18;

constexpr const char* kBusyLine = "`white`Player Data File Busy -- Inform SysOp\n\r";

enum class Wait { Taken, Busy, Stuck, Failed };

// The one place a copy waits for a lock: while a running copy holds it, looked at again
// every tick, for ten seconds at most. A DOS node could not tell a dead holder from a
// slow one and took the lock after its ten waits; here a lock file no running copy holds
// is taken over at once, and a running holder, however slow, keeps its lock. Busy: a
// running holder kept it; Stuck: a file left behind could not be taken over; Failed:
// the lock file cannot be made (for these two, claim.error() says why).
Wait wait_for_lock(Game& game, const std::filesystem::path& path, FileClaim& claim) {
  const int64_t start = game.door.clock().ticks();
  for (;;) {
    Wait waiting = Wait::Busy;
    switch (claim.claim(game.files(), path)) {
      case FileClaim::Outcome::Claimed:
        return Wait::Taken;
      case FileClaim::Outcome::TakenOver:
        log_line(game, path.filename().string() +
                           " was left by a copy that is no longer running: taken over");
        return Wait::Taken;
      case FileClaim::Outcome::NotCreated:
        return Wait::Failed;
      case FileClaim::Outcome::HeldByOther:
        break;
      case FileClaim::Outcome::Stuck:
        waiting = Wait::Stuck;
        break;
    }
    if (game.door.clock().ticks() - start >= kLockPatienceTicks) return waiting;
    wait_ticks(game, 1);
  }
}

}  // namespace

std::string lock_name(std::string_view name) {
  std::string lock(name);
  if (!lock.empty()) lock.back() = 'X';
  return lock;
}

FileLock::FileLock(Game& game, std::string_view name, const char* failed_line)
    : game_(game), name_(name) {
  const std::string lock = lock_name(name);
  switch (wait_for_lock(game, game.path(lock), claim_)) {
    case Wait::Taken:
      break;
    case Wait::Busy:
      give_up_on_file(game, {lock, "lock", -1, EBUSY}, kBusyLine);
    case Wait::Stuck:
      give_up_on_file(game, {lock, "take over", -1, claim_.error()}, kBusyLine);
    case Wait::Failed:
      give_up_on_file(game, {lock, "create", -1, claim_.error()}, failed_line);
  }
  if (name_ == kPlayerFile) {
    if (const auto failed = finish_journal(game))
      give_up_on_file(game, *failed, failed_line, *this);
  }
}

void FileLock::release() {
  claim_.release();
}
