// Giving up on the call over a file of the game directory: the log says which file, what
// was being done to it, at which slot and why; the caller gets the game's own line; the
// BBS gets an errorlevel of its own (kit::kErrorlevelFileError).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "players/file_handle.h"

struct Game;
class FileLock;

struct FileFailure {
  std::string_view file;       // its name in the game directory
  std::string_view operation;  // what was being done: "open", "read", "write", ...
  int64_t slot = -1;           // the record concerned; -1: the file as a whole
  int error = 0;               // the errno of the call that failed
};

// How every line of the log about a failed file operation starts.
inline constexpr std::string_view kFileErrorMark = "file error: ";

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
// The game directory's file name opened with flags under lock. Only a file that is not
// there (ENOENT) gives a handle that is not open, for the caller's own answer to a
// missing file; any other failure to open it gives up on the file as above, with line:
// a file that is there but cannot be opened is never taken for a missing one.
FileHandle open_or_give_up(Game& game, std::string_view name, int flags, const char* line,
                           FileLock& lock);
