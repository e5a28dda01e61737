/*
 * Appends unreadable pieces of the player file to a side file. All entries are built in memory
 * first, then written, synced and closed, and the first step that fails is reported to the caller.
 */
#include "players/bad_records.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <ctime>

#include "game/game.h"
#include "players/file_failure.h"
#include "players/file_handle.h"
#include "players/player_file.h"

namespace {

std::string local_time(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

}  // namespace

std::optional<std::string> keep_bad_pieces(Game& game, const std::vector<BadPiece>& pieces) {
  const std::string when = local_time(game.door.clock().now());
  std::string text;
  for (const BadPiece& p : pieces) {
    text += when + " " + std::string(kPlayerFile) + " slot " + std::to_string(p.slot) + ", " +
            std::to_string(p.bytes.size()) + " bytes: " + p.why + "\r\n" + p.bytes + "\r\n";
  }
  FileSystem& files = game.files();
  FileHandle bad = FileHandle::open(files, game.path(kBadFile), O_WRONLY | O_CREAT | O_APPEND);
  if (!bad.is_open()) return describe({kBadFile, "open", -1, errno});
  struct stat before {};
  // The size before the append is the point to cut back to when a write or sync fails; without it
  // the file is left as it is.
  const bool sized = files.fstat(bad.fd(), &before) == 0;
  const char* failed = !bad.write_all(text.data(), text.size()) ? "write"
                       : files.fsync(bad.fd()) != 0             ? "sync"
                                                                : nullptr;
  // Saved at once, because the ftruncate and close that follow can change errno and hide the real
  // cause.
  const int error = errno;
  // No half entry is left behind to make the next one unreadable.
  if (failed != nullptr && sized) (void)files.ftruncate(bad.fd(), before.st_size);
  // A failed close counts as the error only when write and sync went well; otherwise the earlier
  // failure is the one reported.
  if (!bad.close() && failed == nullptr) return describe({kBadFile, "close", -1, errno});
  if (failed != nullptr) return describe({kBadFile, failed, -1, error});
  return std::nullopt;
}
