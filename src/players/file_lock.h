// The lock file protocol: NOCTRA.PLX exists while one copy works on NOCTRA.PLR, and the
// copy that made it holds it under an open file description's lock for as long as it
// works. Every read or write of a shared file is made while its lock is held.
#pragma once

#include <string>
#include <string_view>

#include "players/file_claim.h"
#include "players/lock_queue.h"
#include "players/player_file.h"

struct Game;

// Holds the lock of a shared file for one operation; released on every way out.
// Taking it waits while a running copy holds the lock, taking over a lock file that no
// running copy holds (a copy that died left it). When the lock cannot be had, the call
// ends as a file the game gives up on ends it (the log says why, errorlevel 10) and
// nothing is read or written: a running holder kept it for ten seconds (the caller is
// told the file is busy), or the lock file cannot be made at all (the caller gets
// failed_line). Taking the player file's lock also finishes, before anything else, an
// update of several records that a holder which died midway left in its journal.
class FileLock {
 public:
  FileLock(Game& game, std::string_view name, const char* failed_line = kWriteFailedLine);
  ~FileLock() { release(); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  void release();

 private:
  Game& game_;
  std::string name_;
  LockQueue queue_;
  FileClaim claim_;
};

// The name of name's lock file: its last letter made X (NOCTRA.PLR: NOCTRA.PLX).
std::string lock_name(std::string_view name);
