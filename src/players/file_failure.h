// Giving up on the call over a file of the game directory: the log says which file, what
// was being done to it, at which slot and why; the caller gets the game's own line; the
// BBS gets an errorlevel of its own (kit::kErrorlevelFileError).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct Game;
class FileLock;

struct FileFailure {
  std::string_view file;       // its name in the game directory
  std::string_view operation;  // what was being done: "open", "read", "write", ...
  int64_t slot = -1;           // the record concerned; -1: the file as a whole
  int error = 0;               // the errno of the call that failed
};

// "write NOCTRA.PLR at slot 3: No space left on device".
std::string describe(const FileFailure& failure);
// A failure the game goes on after, into the log with what it means for the call.
void log_file_failure(Game& game, const FileFailure& failure, std::string_view consequence);
// The failure into the log, then line to the caller; the lock goes before the door ends
// the way exit_to_bbs ends it, with kit::kErrorlevelFileError.
[[noreturn]] void give_up_on_file(Game& game, const FileFailure& failure, const char* line,
                                  FileLock& lock);
// The same where no lock is held (the lock itself could not be had).
[[noreturn]] void give_up_on_file(Game& game, const FileFailure& failure, const char* line);
