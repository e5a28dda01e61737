/*
 * Copies the open player file byte for byte into a new file named after today's date.
 * keep_dated_copy first reads the whole file into memory, then finds a free name by exclusive
 * create, writes and syncs. A failure yields nothing, with its reason in why, and a copy that was
 * created but not completed is unlinked.
 */
#include "players/dated_copy.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "game/game.h"
#include "players/file_failure.h"
#include "players/file_handle.h"
#include "players/player_file.h"

namespace {

// Attempt 0 gives NOCTRA-2026-12-24.PLR and attempt 1 adds -2, since the suffix is attempt + 1.
std::string copy_name(std::time_t now, int attempt) {
  std::tm date{};
  localtime_r(&now, &date);
  char name[64];
  std::snprintf(name, sizeof name, "NOCTRA-%04d-%02d-%02d%s.PLR", date.tm_year + 1900,
                date.tm_mon + 1, date.tm_mday,
                attempt == 0 ? "" : ("-" + std::to_string(attempt + 1)).c_str());
  return name;
}

// Every byte of the file: a copy is exact.
bool read_all(const FileHandle& file, std::string& bytes) {
  char buffer[65536];
  for (off_t at = 0;;) {
    const ssize_t n = file.read_to_end(buffer, sizeof buffer, at);
    if (n < 0) return false;
    bytes.append(buffer, static_cast<std::size_t>(n));
    // A count short of the buffer means the end was reached; a file of exactly 65536 bytes takes a
    // second read, which returns 0.
    if (static_cast<std::size_t>(n) < sizeof buffer) return true;
    at += n;
  }
}

}  // namespace

std::optional<std::string> keep_dated_copy(Game& game, const FileHandle& file, std::string& why) {
  std::string bytes;
  if (!read_all(file, bytes)) {
    why = describe({kPlayerFile, "read", -1, errno});
    return std::nullopt;
  }
  FileSystem& files = game.files();
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::string name = copy_name(game.door.clock().now(), attempt);
    FileHandle copy = FileHandle::open(files, game.path(name), O_WRONLY | O_CREAT | O_EXCL);
    if (!copy.is_open()) {
      if (errno == EEXIST) continue;
      why = describe({name, "create", -1, errno});
      return std::nullopt;
    }
    const char* failed = !copy.write_all(bytes.data(), bytes.size()) ? "write"
                         : files.fsync(copy.fd()) != 0               ? "sync"
                                                                     : nullptr;
    // Saved before close, which runs whatever happened above and may set errno itself.
    int error = errno;
    if (!copy.close() && failed == nullptr) {
      failed = "close";
      error = errno;
    }
    if (failed == nullptr) return name;
    why = describe({name, failed, -1, error});
    files.unlink(game.path(name));  // a copy cut short is no copy
    return std::nullopt;
  }
  why = "no free name for a dated copy of " + std::string(kPlayerFile);
  return std::nullopt;
}
