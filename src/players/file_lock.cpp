#include "players/file_lock.h"

#include <algorithm>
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
// wait_seconds' seconds.
constexpr int64_t kLockPatienceTicks = 10 * 18;
// The longest a wait in line goes without the kit's periodic work: one tick.
constexpr int kQueueSliceMs = 55;
// Where no line can be kept (a drive without locks) or a program outside the line holds
// the lock file: a look again after 1 ms, then 2, 4 and 8 ms, never a whole tick.
constexpr int kFirstBackoffMs = 1;
constexpr int kLongestBackoffMs = 8;

constexpr const char* kBusyLine = "`white`Player Data File Busy -- Inform SysOp\n\r";

enum class Wait { Taken, Busy, Stuck, Failed };

// The ten seconds a waiter gives a running holder, from the start of its wait.
class Patience {
 public:
  explicit Patience(kit::Clock& clock) : clock_(clock), start_(clock.ticks()) {}
  bool spent() const { return clock_.ticks() - start_ >= kLockPatienceTicks; }

 private:
  kit::Clock& clock_;
  int64_t start_;
};

enum class InLine { Yes, No, Busy };

// Waits in the kernel for step to be done, a slice at a time with the kit's work between
// slices. No: it cannot be done here, and the wait goes on without the line.
template <typename Step>
InLine wait_in_line(Game& game, const Patience& patience, Step step) {
  for (;;) {
    switch (step(game.door.clock(), kQueueSliceMs)) {
      case LockQueue::Step::Done:
        return InLine::Yes;
      case LockQueue::Step::Failed:
        return InLine::No;
      case LockQueue::Step::Waiting:
        break;
    }
    if (patience.spent()) return InLine::Busy;
    game.door.kernel();
  }
}

// Joins the shared file's line and waits for its turn in it.
InLine queue_up(Game& game, const Patience& patience, LockQueue& queue, std::string_view shared) {
  if (!queue.open(game.files(), game.path(queue_name(shared)), game.path(shared))) {
    return InLine::No;
  }
  InLine joined = wait_in_line(game, patience,
                               [&](kit::Clock& clock, int ms) { return queue.join(clock, ms); });
  if (joined != InLine::Yes) return joined;
  return wait_in_line(game, patience,
                      [&](kit::Clock& clock, int ms) { return queue.wait_turn(clock, ms); });
}

// The one place a copy waits for a lock, for ten seconds at most. It waits first in the
// shared file's line, so the copies are served in the order they came and each is woken
// the moment the one before it lets go; then it makes the lock file, which programs that
// know nothing of the line honour too. A DOS node could not tell a dead holder from a
// slow one and took the lock after its ten waits; here a lock file no running copy holds
// is taken over at once, and a running holder, however slow, keeps its lock. Busy: a
// running holder kept it; Stuck: a file left behind could not be taken over; Failed:
// the lock file cannot be made (for these two, claim.error() says why).
Wait wait_for_lock(Game& game, std::string_view shared, LockQueue& queue, FileClaim& claim) {
  kit::Clock& clock = game.door.clock();
  const Patience patience(clock);
  claim.prepare(game.files());  // made now, so that the turn is spent naming it alone
  switch (queue_up(game, patience, queue, shared)) {
    case InLine::Yes:
      break;
    case InLine::No:
      queue.leave();
      break;
    case InLine::Busy:
      return Wait::Busy;
  }
  const std::filesystem::path path = game.path(lock_name(shared));
  int backoff_ms = kFirstBackoffMs;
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
    if (patience.spent()) return waiting;
    game.door.kernel();
    clock.wait_for_input(-1, backoff_ms);
    backoff_ms = std::min(backoff_ms * 2, kLongestBackoffMs);
  }
}

}  // namespace

std::string lock_name(std::string_view name) {
  std::string lock(name);
  if (!lock.empty()) lock.back() = 'X';
  return lock;
}

FileLock::FileLock(Game& game, std::string_view name, const char* failed_line)
    : game_(game), name_(name), claim_(game.path(lock_name(name))) {
  const std::string lock = lock_name(name);
  switch (wait_for_lock(game, name, queue_, claim_)) {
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
  claim_.remove_name();
  queue_.leave();    // the next in line goes on at once, and finds no lock file
  claim_.release();  // the lock of a file that has no name any more: no one waits on it
}
