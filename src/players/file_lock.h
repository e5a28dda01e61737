// The lock file protocol: NOCTRA.PLX exists while one node works on NOCTRA.PLR. Every
// read or write of a shared file is made while its lock is held.
#pragma once

#include <string>
#include <string_view>

struct Game;

// Waits until the lock of name (its last letter made X) can be created, taking over one
// that has not been let go in ten seconds.
void lock_file(Game& game, std::string_view name);
void unlock_file(Game& game, std::string_view name);

// Holds the lock of a shared file for one operation; released on every way out.
class FileLock {
 public:
  FileLock(Game& game, std::string_view name);
  ~FileLock() { release(); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  void release();

 private:
  Game& game_;
  std::string name_;
  bool held_ = true;
};
