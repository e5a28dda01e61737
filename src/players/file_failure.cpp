/*
 * Turns a failed file operation into one log line and, when the call cannot go on, ends it. The
 * reason is logged first and the given line is shown to the caller. Only then does exit_to_bbs
 * take over, and it does not return.
 */
#include "players/file_failure.h"

#include <cerrno>
#include <cstring>

#include "game/game.h"
#include "output/exit_to_bbs.h"
#include "output/game_log.h"
#include "players/file_lock.h"

std::string describe(const FileFailure& failure) {
  std::string text(failure.operation);
  text += ' ';
  text += failure.file;
  if (failure.slot >= 0) text += " at slot " + std::to_string(failure.slot);
  return text + ": " + std::strerror(failure.error);
}

void log_file_failure(Game& game, const FileFailure& failure, std::string_view consequence) {
  log_line(game, std::string(kFileErrorMark) + describe(failure) + "; " + std::string(consequence));
}

namespace {

void tell(Game& game, const FileFailure& failure, const char* line) {
  log_line(game, std::string(kFileErrorMark) + describe(failure));
  game.door.printf("%s", line);
}

[[noreturn]] void leave(Game& game) {
  exit_to_bbs(game, kit::kErrorlevelFileError, kit::ExitReason::FileError);
}

}  // namespace

// The lock is released by hand between the two steps, because leave never comes back to the code
// that holds it.
void give_up_on_file(Game& game, const FileFailure& failure, const char* line, FileLock& lock) {
  tell(game, failure, line);
  lock.release();
  leave(game);
}

void give_up_on_file(Game& game, const FileFailure& failure, const char* line) {
  tell(game, failure, line);
  leave(game);
}

FileHandle open_or_give_up(Game& game, std::string_view name, int flags, const char* line,
                           FileLock& lock) {
  FileHandle file = FileHandle::open(game.files(), game.path(name), flags);
  // errno is read straight after the open, before another call can change it.
  if (!file.is_open() && errno != ENOENT)
    give_up_on_file(game, {name, "open", -1, errno}, line, lock);
  return file;
}
