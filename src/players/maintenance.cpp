// Start-up clean-up of NOCTRA.PLR: deleted and long-inactive players are dropped and
// the gaps closed, by writing a new file and renaming it over the old one.
#include "players/maintenance.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "game/game.h"
#include "output/game_log.h"
#include "players/file_failure.h"
#include "players/file_lock.h"
#include "players/news_file.h"
#include "players/player_file.h"
#include "players/player_io.h"
#include "players/player_layout.h"
#include "players/presence.h"
#include "players/presence_claim.h"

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

// The age of each record's last_played in days. Stamps repeat a lot (most records of a
// file were played on a handful of days), so each is converted once.
class Ages {
 public:
  explicit Ages(Game& game) : now_(game.door.clock().now()) {}
  int16_t of(std::string_view stamp) {
    // Records next to each other were mostly played on the same day: that stamp's age
    // is at hand without a look-up.
    if (last_ != nullptr && stamp == last_->first) return last_->second;
    auto age = ages_.find(stamp);
    if (age == ages_.end()) {
      age = ages_.emplace(std::string(stamp), days_between(midnight_of(stamp), now_)).first;
    }
    last_ = &*age;
    return age->second;
  }

 private:
  // Looked up by the stamp's text without making a string of it first.
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::time_t now_;
  std::unordered_map<std::string, int16_t, Hash, std::equal_to<>> ages_;
  const std::pair<const std::string, int16_t>* last_ = nullptr;  // the stamp asked for last
};

// What the maintenance reads of a stored record, straight from its bytes: whether it is
// deleted, and the day it was last played.
bool deleted_at(const unsigned char* record) {
  return stored_text(record, player_field("bbs_name")) == kDeletedMark;
}

std::string_view last_played_at(const unsigned char* record) {
  return stored_text(record, player_field("last_played"));
}

// Deleted, or away for longer than the configuration allows.
bool dropped(Game& game, Ages& ages, const unsigned char* record) {
  return deleted_at(record) || ages.of(last_played_at(record)) > game.inactive_expire_days;
}

// How many records the clean-up would drop: a read-only pass, so a file with nothing to
// drop is never rewritten.
int64_t count_dropped(Game& game, const FileHandle& file, bool& read_whole) {
  Ages ages(game);
  int64_t count = 0;
  read_whole =
      for_each_record_block(file, [&](const unsigned char* records, std::size_t n, int64_t) {
        for (std::size_t i = 0; i < n; ++i)
          count += dropped(game, ages, records + i * kPlayerRecordSize);
      });
  return count;
}

// Copies the surviving records, in order, into the new file a block at a time, so even
// a large file is one pass through a small buffer. The records are copied as the bytes
// they are, never decoded and encoded again. False when a read or a write failed.
bool copy_survivors(Game& game, const FileHandle& from, const FileHandle& to) {
  Ages ages(game);
  bool written = true;
  std::vector<unsigned char> kept;
  const bool read_whole =
      for_each_record_block(from, [&](const unsigned char* records, std::size_t count, int64_t) {
        kept.clear();
        for (std::size_t i = 0; i < count; ++i) {
          const unsigned char* record = records + i * kPlayerRecordSize;
          if (!dropped(game, ages, record))
            kept.insert(kept.end(), record, record + kPlayerRecordSize);
        }
        if (written && !kept.empty()) written = to.write_all(kept.data(), kept.size());
      });
  return written && read_whole;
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
  // One pass finds them; only those records are read again and written.
  Ages ages(game);
  std::vector<int64_t> expired;
  const bool read_whole = for_each_record_block(
      file, [&](const unsigned char* records, std::size_t count, int64_t first) {
        for (std::size_t i = 0; i < count; ++i) {
          const int64_t slot = first + static_cast<int64_t>(i);
          const unsigned char* record = records + i * kPlayerRecordSize;
          if (deleted_at(record) || ages.of(last_played_at(record)) <= game.inactive_expire_days) {
            continue;
          }
          if (playing.count(static_cast<int32_t>(slot)) == 0) expired.push_back(slot);
        }
      });
  if (!read_whole) {
    log_file_failure(game, {kPlayerFile, "read", -1, errno},
                     "only the records before it were looked at for expiry");
  }
  int marked = 0;
  for (const int64_t slot : expired) {
    std::optional<PlayerRecord> record = read_record(file, slot);
    if (!record) continue;
    mark_deleted(*record);
    if (write_record_or_undo(file, slot, *record)) ++marked;
  }
  log_line(game,
           "maintenance: players are in the game on other nodes, so the player "
           "file is not compacted now; " +
               std::to_string(marked) + " expired record(s) marked deleted");
}

// The new file replaces the old in one step and only once its data is on disk, so a
// door that dies midway leaves either the old file or the complete new one. A failure
// leaves the old file as it was; the sysop finds it in the log.
void replace_player_file(Game& game, FileHandle& temp, bool written) {
  FileSystem& files = game.files();
  const auto temp_path = game.path(kTempFile);
  take_mode_and_owner(temp, game.path(kPlayerFile));
  written = written && files.fsync(temp.fd()) == 0;
  if (!temp.close() || !written || files.rename(temp_path, game.path(kPlayerFile)) != 0) {
    log_line(game, "maintenance: " + std::string(kTempFile) +
                       " could not be written whole or put in place; " + std::string(kPlayerFile) +
                       " is left as it was");
    files.unlink(temp_path);
    return;
  }
  FileHandle dir = FileHandle::open(files, game.dir, O_RDONLY | O_DIRECTORY);
  if (dir.is_open()) files.fsync(dir.fd());
}

enum class CloseUp { Nothing, Needed, Unreadable };

// A file with nothing to drop and no partial record at its end would be rewritten
// byte for byte: it is left as it is. One that cannot be read whole is left too, since
// copying what could be read would lose every record after the bad spot.
CloseUp what_to_close_up(Game& game, const FileHandle& file) {
  struct stat st {};
  bool read_whole = true;
  const int64_t dropping = count_dropped(game, file, read_whole);
  if (!read_whole || file.files().fstat(file.fd(), &st) != 0) return CloseUp::Unreadable;
  const bool whole_records =
      st.st_size == record_count(file) * static_cast<int64_t>(kPlayerRecordSize);
  return whole_records && dropping == 0 ? CloseUp::Nothing : CloseUp::Needed;
}

}  // namespace

int16_t days_since_stamp(Game& game, std::string_view stamp) {
  return days_between(midnight_of(stamp), game.door.clock().now());
}

bool same_local_day(std::time_t a, std::time_t b) {
  std::tm x{};
  std::tm y{};
  localtime_r(&a, &x);
  localtime_r(&b, &y);
  return x.tm_year == y.tm_year && x.tm_yday == y.tm_yday;
}

void run_maintenance(Game& game) {
  game.door.printf("`bright white`Performing Maintenance... ");
  cut_game_news(game);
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
      const int error = errno;
      file.close();
      give_up_on_file(game, {kTempFile, "create", -1, error},
                      "Error while creating a temporary data file\n\r", lock);
    }
    const CloseUp close_up = what_to_close_up(game, file);
    if (close_up == CloseUp::Unreadable) {
      log_line(game, "maintenance: " + std::string(kPlayerFile) +
                         " could not be read whole; it is left as it was");
    }
    if (close_up == CloseUp::Needed) {
      replace_player_file(game, temp, copy_survivors(game, file, temp));
    } else {
      temp.close();
      game.files().unlink(game.path(kTempFile));
    }
    file.close();
  }
  file.close();
  lock.release();
  game.door.printf("done.\n\r`gray`");
}
