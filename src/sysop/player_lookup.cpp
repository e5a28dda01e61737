/*
 * Reads the whole player file into memory and turns a sysop's NAME or SLOT into a slot number. A
 * caller first has the records read, then passes the same vector to the search, so a slot is an
 * index into that vector and holds only as long as the file is not rearranged.
 */
#include "sysop/player_lookup.h"

#include <fcntl.h>

#include <cerrno>

#include "game/game.h"
#include "output/game_log.h"
#include "players/file_failure.h"
#include "players/file_lock.h"
#include "players/player_file.h"
#include "players/player_io.h"
#include "sysop/sysop.h"

namespace sysop {
namespace {

bool all_digits(std::string_view text) {
  // Nine digits at most keep the later std::stoll within range; a longer run such as "1234567890"
  // is looked up as a name instead.
  if (text.empty() || text.size() > 9) return false;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return false;
  }
  return true;
}

enum class Match { Handle, BbsName, PartOfHandle };

bool contains_name(std::string_view name, std::string_view part) {
  // Adding the sizes avoids an unsigned difference that would wrap when part is the longer one. An
  // empty part matches at once, so callers must not pass one.
  for (std::size_t at = 0; at + part.size() <= name.size(); ++at) {
    if (same_name(name.substr(at, part.size()), part)) return true;
  }
  return false;
}

std::vector<int64_t> matching(const std::vector<PlayerRecord>& records, std::string_view text,
                              Match how) {
  std::vector<int64_t> slots;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const PlayerRecord& r = records[i];
    const bool found = how == Match::Handle    ? same_name(text_of(r.handle), text)
                       : how == Match::BbsName ? same_name(text_of(r.bbs_name), text)
                                               : contains_name(text_of(r.handle), text);
    if (found) slots.push_back(static_cast<int64_t>(i));
  }
  return slots;
}

}  // namespace

int read_players(Game& game, std::vector<PlayerRecord>& records) {
  FileLock lock(game, kPlayerFile);
  FileHandle file = FileHandle::open(game.files(), game.path(kPlayerFile), O_RDONLY);
  if (!file.is_open()) return errno;
  records = decode_records(read_whole_records(file));
  return 0;
}

int no_player_file(Command& c, int error) {
  if (error == ENOENT) {
    c.err << "noctra-sysop: there is no NOCTRA.PLR in " << c.game().dir.string()
          << " (no game yet)\n";
  } else {
    log_line(c.game(), std::string(kFileErrorMark) + describe({kPlayerFile, "open", -1, error}));
  }
  return kFileError;
}

std::optional<int64_t> find_player(Command& c, const std::vector<PlayerRecord>& records,
                                   std::string_view text) {
  if (all_digits(text)) {
    const int64_t slot = std::stoll(std::string(text));
    // Digits past the end are refused here and never tried as a name, so "42" means slot 42 even
    // if somebody's handle is "42".
    if (slot < static_cast<int64_t>(records.size())) return slot;
    c.err << "noctra-sysop: there is no slot " << slot << " (the file holds " << records.size()
          << " players)\n";
    return std::nullopt;
  }
  std::vector<int64_t> slots;
  for (Match how : {Match::Handle, Match::BbsName, Match::PartOfHandle}) {
    // A looser match runs only while nobody has been found: with the handles "Jon" and "Jonathan",
    // "jon" names the first alone.
    if (slots.empty()) slots = matching(records, text, how);
  }
  if (slots.size() == 1) return slots[0];
  if (slots.empty()) {
    c.err << "noctra-sysop: no player has the handle or BBS name \"" << shown_text(text) << "\"\n";
  } else {
    c.err << "noctra-sysop: \"" << shown_text(text) << "\" names several players, in slots";
    for (int64_t s : slots) c.err << " " << s;
    c.err << "; give the slot\n";
  }
  return std::nullopt;
}

}  // namespace sysop
