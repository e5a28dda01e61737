// Start-up clean-up of NOCTRA.PLR: deleted and long-inactive players are dropped and
// the gaps closed, by writing a new file and renaming it over the old one.
#include "players/maintenance.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "game/game.h"
#include "output/exit_to_bbs.h"
#include "players/player_file.h"
#include "players/player_io.h"
#include "players/presence.h"

namespace {

constexpr std::string_view kTempFile = "NOCTRA.TMP";

// The digits at the start of text, as a number; 0 when there are none.
int leading_number(std::string_view text) {
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9' || value > 100000) break;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::time_t midnight_of(std::string_view stamp) {
  std::tm date{};
  date.tm_mon = leading_number(stamp.substr(0, std::min<std::size_t>(2, stamp.size()))) - 1;
  date.tm_mday = stamp.size() > 3 ? leading_number(stamp.substr(3, 2)) : 0;
  date.tm_year = stamp.size() > 6 ? leading_number(stamp.substr(6)) : 0;
  date.tm_isdst = 0;
  return std::mktime(&date);
}

// Saturating, so that an absurd stamp reads as very old rather than wrapping to young.
int16_t days_between(std::time_t from, std::time_t now) {
  const double days = static_cast<double>(now - from) / 86400.0;
  if (days >= std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
  if (days <= std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::min();
  return static_cast<int16_t>(days);
}

bool deleted(const PlayerRecord& record) {
  return text_of(record.bbs_name) == kDeletedMark;
}

// The age of each record's last_played in days. Stamps repeat a lot, so each is
// converted once.
class Ages {
 public:
  explicit Ages(Game& game) : now_(game.door.clock().now()) {}
  int16_t of(const PlayerRecord& record) {
    const std::string stamp(text_of(record.last_played));
    auto age = ages_.find(stamp);
    if (age == ages_.end())
      age = ages_.emplace(stamp, days_between(midnight_of(stamp), now_)).first;
    return age->second;
  }

 private:
  std::time_t now_;
  std::unordered_map<std::string, int16_t> ages_;
};

// The surviving records, in order.
std::vector<unsigned char> survivors(Game& game, const std::vector<unsigned char>& bytes) {
  Ages ages(game);
  std::vector<unsigned char> kept;
  kept.reserve(bytes.size());
  for (std::size_t at = 0; at + kPlayerRecordSize <= bytes.size(); at += kPlayerRecordSize) {
    const PlayerRecord record = decode_player(bytes.data() + at);
    if (!deleted(record) && ages.of(record) <= game.inactive_expire_days) {
      kept.insert(kept.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                  bytes.begin() + static_cast<std::ptrdiff_t>(at + kPlayerRecordSize));
    }
  }
  return kept;
}

// With players in the game elsewhere nothing may move: expired records are only marked
// deleted where they are, as a caller's own ending marks them, so the first start with
// nobody in the game drops them. A record a running node plays is left alone.
void mark_expired_in_place(Game& game) {
  FileHandle file = FileHandle::open(game.files(), game.path(kPlayerFile), O_RDWR);
  if (!file.is_open()) return;
  std::unordered_set<int32_t> playing;
  for (const Presence& p : players_online(game)) {
    if (node_is_running(game, p.node)) playing.insert(p.slot);
  }
  Ages ages(game);
  const int64_t count = record_count(file);
  int marked = 0;
  for (int64_t slot = 0; slot < count; ++slot) {
    std::optional<PlayerRecord> record = read_record(file, slot);
    if (!record || deleted(*record) || ages.of(*record) <= game.inactive_expire_days) continue;
    if (playing.count(static_cast<int32_t>(slot)) != 0) continue;
    mark_deleted(*record);
    if (write_record_or_undo(file, slot, *record)) ++marked;
  }
  game.door.log().write(game.door.clock().now(),
                        "maintenance: players are in the game on other nodes, so the player "
                        "file is not compacted now; " +
                            std::to_string(marked) + " expired record(s) marked deleted");
}

void note(Game& game, const std::string& text) {
  game.door.log().write(game.door.clock().now(), "maintenance: " + text);
}

// The new file replaces the old in one step and only once its data is on disk, so a
// door that dies midway leaves either the old file or the complete new one. A failure
// leaves the old file as it was; the sysop finds why in the log.
void replace_player_file(Game& game, FileHandle& temp, const std::vector<unsigned char>& kept) {
  FileSystem& files = game.files();
  const auto temp_path = game.path(kTempFile);
  take_mode_and_owner(temp, game.path(kPlayerFile));
  const bool written = write_all(temp, kept.data(), kept.size()) && files.fsync(temp.fd()) == 0;
  const int error = errno;
  if (!temp.close() || !written || files.rename(temp_path, game.path(kPlayerFile)) != 0) {
    note(game, std::string(kTempFile) + " could not be written or put in place (" +
                   std::strerror(written ? errno : error) + "); " + std::string(kPlayerFile) +
                   " is left as it was");
    files.unlink(temp_path);
    return;
  }
  FileHandle dir = FileHandle::open(files, game.dir, O_RDONLY | O_DIRECTORY);
  if (dir.is_open()) files.fsync(dir.fd());
}

}  // namespace

int16_t days_since_stamp(Game& game, std::string_view stamp) {
  return days_between(midnight_of(stamp), game.door.clock().now());
}

void run_maintenance(Game& game) {
  game.door.printf("`bright white`Performing Maintenance... ");
  FileLock lock(game, kPlayerFile);
  FileHandle file = FileHandle::open(game.files(), game.path(kPlayerFile), O_RDONLY);
  if (!file.is_open()) {
    lock.release();
    game.door.printf("`white`Player Data File Not Found -- Resetting game.\n\r");
    return;
  }
  // Players in the game elsewhere hold their slots in memory: moving records now would
  // make their next save overwrite somebody else.
  if (other_node_in_game(game)) {
    file.close();
    mark_expired_in_place(game);
  } else {
    FileHandle temp =
        FileHandle::open(game.files(), game.path(kTempFile), O_WRONLY | O_CREAT | O_TRUNC);
    if (!temp.is_open()) {
      file.close();
      lock.release();
      game.door.printf("Error while creating a temporary data file\n\r");
      exit_to_bbs(game);
    }
    bool unread = false;
    const std::vector<unsigned char> bytes = read_whole_records(file, &unread);
    file.close();
    if (unread) {
      // Copying only what could be read would lose every record after the bad spot.
      note(game, std::string(kPlayerFile) + " could not be read whole; it is left as it was");
      temp.close();
      game.files().unlink(game.path(kTempFile));
    } else {
      replace_player_file(game, temp, survivors(game, bytes));
    }
  }
  file.close();
  lock.release();
  game.door.printf("done.\n\r`gray`");
}
