// Start-up clean-up of NOCTRA.PLR: deleted and long-inactive players are dropped and
// the gaps closed, by writing a new file and renaming it over the old one. What cannot
// be read as a player's record goes into NOCTRA.BAD, and a dated copy of the file is
// kept before more than half of it goes: nothing is dropped without a trace.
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
#include "output/screen_helpers.h"
#include "players/bad_records.h"
#include "players/dated_copy.h"
#include "players/file_failure.h"
#include "players/file_lock.h"
#include "players/news_file.h"
#include "players/player_file.h"
#include "players/player_io.h"
#include "players/player_layout.h"
#include "players/presence.h"

namespace {

constexpr std::string_view kTempFile = "NOCTRA.TMP";
constexpr const char* kNoTempFile = "Error while creating a temporary data file\n\r";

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

// The age of each record's last_played in days, nothing for a stamp that is no date.
// Stamps repeat a lot (most records of a file were played on a handful of days), so each
// is read once.
class Ages {
 public:
  explicit Ages(Game& game) : now_(game.door.clock().now()) {}
  std::optional<int16_t> of(std::string_view stamp) {
    // Records next to each other were mostly played on the same day: that stamp's age
    // is at hand without a look-up.
    if (last_ != nullptr && stamp == last_->first) return last_->second;
    auto age = ages_.find(stamp);
    if (age == ages_.end()) {
      std::optional<int16_t> days;
      if (valid_stamp(stamp)) days = days_between(midnight_of(stamp), now_);
      age = ages_.emplace(std::string(stamp), days).first;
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
  std::unordered_map<std::string, std::optional<int16_t>, Hash, std::equal_to<>> ages_;
  // the stamp asked for last
  const std::pair<const std::string, std::optional<int16_t>>* last_ = nullptr;
};

// What the maintenance reads of a stored record, straight from its bytes: whether it is
// deleted, and the day it was last played.
bool deleted_at(const unsigned char* record) {
  return stored_text(record, player_field("bbs_name")) == kDeletedMark;
}

std::string_view last_played_at(const unsigned char* record) {
  return stored_text(record, player_field("last_played"));
}

bool terminated_at(const unsigned char* record, const PlayerField& field) {
  return std::memchr(record + field.offset, '\0', field.width) != nullptr;
}

// Why the maintenance cannot read the record as a player's, or nullptr when it can: it
// reads the BBS name and the day last played, and a player's record holds a name and a
// date there, as every write of the game and of the sysop's tool leaves them.
const char* unreadable(const unsigned char* record) {
  if (!terminated_at(record, player_field("bbs_name"))) return "its bbs_name runs past its field";
  if (!terminated_at(record, player_field("last_played"))) {
    return "its last_played runs past its field";
  }
  if (!valid_stamp(last_played_at(record))) return "its last_played is no date";
  return nullptr;
}

enum class Fate { Kept, Deleted, Expired, Unreadable };

Fate fate_of(Game& game, Ages& ages, const unsigned char* record) {
  if (deleted_at(record)) return Fate::Deleted;
  if (!terminated_at(record, player_field("bbs_name")) ||
      !terminated_at(record, player_field("last_played"))) {
    return Fate::Unreadable;
  }
  const std::optional<int16_t> age = ages.of(last_played_at(record));  // no date: unreadable
  if (!age) return Fate::Unreadable;
  return *age > game.inactive_expire_days ? Fate::Expired : Fate::Kept;
}

using Report = MaintenanceReport;
using Outcome = MaintenanceReport::Outcome;

// One read-only pass: what the clean-up would remove, the records it cannot read with
// their bytes, and the bytes of a partial last record. False when a read failed.
bool survey(Game& game, const FileHandle& file, Report& report, std::vector<BadPiece>& bad) {
  Ages ages(game);
  const bool read_whole = for_each_record_block(file, [&](const unsigned char* records,
                                                          std::size_t count, int64_t first) {
    for (std::size_t i = 0; i < count; ++i) {
      const unsigned char* record = records + i * kPlayerRecordSize;
      switch (fate_of(game, ages, record)) {
        case Fate::Kept:
          break;
        case Fate::Deleted:
          ++report.deleted;
          break;
        case Fate::Expired:
          ++report.expired;
          break;
        case Fate::Unreadable:
          bad.push_back({first + static_cast<int64_t>(i), unreadable(record),
                         std::string(reinterpret_cast<const char*>(record), kPlayerRecordSize)});
          break;
      }
    }
  });
  struct stat st {};
  if (!read_whole || file.files().fstat(file.fd(), &st) != 0) return false;
  report.records = record_count(file);
  report.unreadable = static_cast<int64_t>(bad.size());
  report.tail = st.st_size - report.records * static_cast<int64_t>(kPlayerRecordSize);
  if (report.tail > 0) {
    std::string tail(static_cast<std::size_t>(report.tail), '\0');
    const off_t at = static_cast<off_t>(report.records * static_cast<int64_t>(kPlayerRecordSize));
    if (!file.read_exact_at(tail.data(), tail.size(), at)) return false;
    bad.push_back({report.records, "a partial record at the end of the file", std::move(tail)});
  }
  return true;
}

// Copies the surviving records, in order, into the new file a block at a time, so even
// a large file is one pass through a small buffer. The records are copied as the bytes
// they are, never decoded and encoded again. Nothing, or what failed.
std::optional<std::string> copy_survivors(Game& game, const FileHandle& from,
                                          const FileHandle& to) {
  Ages ages(game);
  int write_error = 0;
  std::vector<unsigned char> kept;
  const bool read_whole =
      for_each_record_block(from, [&](const unsigned char* records, std::size_t count, int64_t) {
        kept.clear();
        for (std::size_t i = 0; i < count; ++i) {
          const unsigned char* record = records + i * kPlayerRecordSize;
          if (fate_of(game, ages, record) == Fate::Kept)
            kept.insert(kept.end(), record, record + kPlayerRecordSize);
        }
        if (write_error == 0 && !kept.empty() && !to.write_all(kept.data(), kept.size())) {
          write_error = errno;
        }
      });
  if (!read_whole) return describe({kPlayerFile, "read", -1, errno});
  if (write_error != 0) return describe({kTempFile, "write", -1, write_error});
  return std::nullopt;
}

// With players in the game elsewhere nothing may move: expired records are only marked
// deleted where they are, as a caller's own ending marks them, so the first start with
// nobody in the game drops them. A record a running node plays is left alone, and so is
// one that cannot be read: it waits for that start too, to go into NOCTRA.BAD.
Report mark_expired_in_place(Game& game) {
  Report report;
  report.outcome = Outcome::PlayersInGame;
  FileHandle file = FileHandle::open(game.files(), game.path(kPlayerFile), O_RDWR);
  if (!file.is_open()) {
    report.outcome = Outcome::Failed;
    report.failure = describe({kPlayerFile, "open", -1, errno});
    return report;
  }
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
          if (fate_of(game, ages, records + i * kPlayerRecordSize) != Fate::Expired) continue;
          if (playing.count(static_cast<int32_t>(slot)) == 0) expired.push_back(slot);
        }
      });
  report.records = record_count(file);
  if (!read_whole) {
    log_file_failure(game, {kPlayerFile, "read", -1, errno},
                     "only the records before it were looked at for expiry");
  }
  for (const int64_t slot : expired) {
    std::optional<PlayerRecord> record = read_record(file, slot);
    if (!record) continue;
    mark_deleted(*record);
    if (write_record_or_undo(file, slot, *record)) {
      ++report.expired;
    } else if (report.failure.empty()) {
      report.outcome = Outcome::Failed;
      report.failure = describe({kPlayerFile, "write", slot, errno});
    }
  }
  log_line(game,
           "maintenance: players are in the game on other nodes, so the player "
           "file is not compacted now; " +
               std::to_string(report.expired) + " expired record(s) marked deleted");
  return report;
}

// The new file replaces the old in one step and only once its data is on disk, so a
// door that dies midway leaves either the old file or the complete new one. Nothing, or
// what failed; the old file is then as it was.
std::optional<std::string> replace_player_file(Game& game, FileHandle& temp) {
  FileSystem& files = game.files();
  take_mode_and_owner(temp, game.path(kPlayerFile));
  if (files.fsync(temp.fd()) != 0) return describe({kTempFile, "sync", -1, errno});
  if (!temp.close()) return describe({kTempFile, "close", -1, errno});
  if (files.rename(game.path(kTempFile), game.path(kPlayerFile)) != 0) {
    return describe({kTempFile, "rename", -1, errno});
  }
  (void)sync_directory(files, game.dir);
  return std::nullopt;
}

std::string removal_summary(const Game& game, const Report& r) {
  std::string text = "maintenance: " + std::to_string(r.removed()) + " of " +
                     std::to_string(r.records) + " records removed (" + std::to_string(r.deleted) +
                     " deleted, " + std::to_string(r.expired) + " away more than " +
                     std::to_string(game.inactive_expire_days) + " days, " +
                     std::to_string(r.unreadable) + " unreadable)";
  if (r.tail > 0) text += ", and a partial record of " + std::to_string(r.tail) + " bytes";
  if (!r.kept_as.empty()) text += "; the file as it was is kept as " + r.kept_as;
  return text;
}

// Removes what the survey found, each piece of it kept first where it must be: the
// whole file in a dated copy before more than half of its records go, what cannot be
// read in NOCTRA.BAD.
Report close_up(Game& game, const FileHandle& file, FileHandle& temp) {
  Report report;
  std::vector<BadPiece> bad;
  auto failed = [&](const std::string& why) {
    report.outcome = Outcome::Failed;
    report.failure = why;
    log_line(game, "maintenance: " + why + "; " + std::string(kPlayerFile) + " is left as it was");
    return report;
  };
  if (!survey(game, file, report, bad)) {
    return failed(describe({kPlayerFile, "read", -1, errno}) +
                  " (the file could not be read whole)");
  }
  // A file with nothing to remove would be rewritten byte for byte: it is left as it is.
  if (report.removed() == 0 && report.tail == 0) return report;
  if (2 * report.removed() > report.records) {
    std::string why;
    const auto copy = keep_dated_copy(game, file, why);
    if (!copy) {
      return failed("no dated copy could be kept before removing " +
                    std::to_string(report.removed()) + " of " + std::to_string(report.records) +
                    " records (" + why + ")");
    }
    report.kept_as = *copy;
  }
  if (!bad.empty()) {
    if (auto why = keep_bad_pieces(game, bad)) {
      return failed(*why + " (what could not be read is kept nowhere else)");
    }
    for (const BadPiece& p : bad) {
      log_line(game, "maintenance: slot " + std::to_string(p.slot) + " of " +
                         std::string(kPlayerFile) + " is no player's record (" + p.why + "): its " +
                         std::to_string(p.bytes.size()) + " bytes are kept in " +
                         std::string(kBadFile));
    }
  }
  if (auto why = copy_survivors(game, file, temp)) return failed(*why);
  if (auto why = replace_player_file(game, temp)) return failed(*why);
  log_line(game, removal_summary(game, report));
  return report;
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

MaintenanceReport run_maintenance(Game& game) {
  game.door.printf("`bright white`Performing Maintenance... ");
  cut_game_news(game);
  // A lock file that cannot be made is, as much as the temporary file, a file the
  // maintenance cannot create.
  FileLock lock(game, kPlayerFile, kNoTempFile);
  FileHandle file = open_or_give_up(game, kPlayerFile, O_RDONLY, kWriteFailedLine, lock);
  if (!file.is_open()) {
    lock.release();
    game.door.printf("`white`Player Data File Not Found -- Resetting game.\n\r");
    Report none;
    none.outcome = Outcome::NoFile;
    return none;
  }
  Report report;
  // Players in the game elsewhere hold their slots in memory: moving records now would
  // make their next save overwrite somebody else.
  if (other_node_in_game(game)) {
    file.close();
    report = mark_expired_in_place(game);
  } else {
    FileHandle temp =
        FileHandle::open(game.files(), game.path(kTempFile), O_WRONLY | O_CREAT | O_TRUNC);
    if (!temp.is_open()) {
      const int error = errno;
      file.close();
      give_up_on_file(game, {kTempFile, "create", -1, error}, kNoTempFile, lock);
    }
    report = close_up(game, file, temp);
    // Gone already when it took the player file's place.
    temp.close();
    game.files().unlink(game.path(kTempFile));
  }
  file.close();
  lock.release();
  game.door.printf("done.\n\r`gray`");
  return report;
}
