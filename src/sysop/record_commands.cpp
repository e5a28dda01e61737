// Changing players: edit, delete and reset, each under the player file's lock.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>

#include "game/game.h"
#include "players/dated_copy.h"
#include "players/file_lock.h"
#include "players/player_file.h"
#include "players/player_io.h"
#include "sysop/command.h"
#include "sysop/player_lookup.h"
#include "sysop/record_fields.h"
#include "sysop/sysop.h"

namespace sysop {
namespace {

// Alters the record, seeing every record of the file; returns the refusal, or nothing
// when it may be written.
using Change = std::function<std::optional<std::string>(
    PlayerRecord&, const std::vector<PlayerRecord>&, int64_t slot)>;

std::string described(int64_t slot, const PlayerRecord& r) {
  return "slot " + std::to_string(slot) + " (" + shown_text(text_of(r.handle)) + ")";
}

// How a change is told: "(--force edits anyway)", "edited slot 1 (Lucy)".
struct Verb {
  const char* present;  // third person
  const char* past;
};

constexpr Verb kEdit{"edits", "edited"};
constexpr Verb kDelete{"deletes", "deleted"};

// The whole of one change: the player is found, checked and written back under one
// hold of the lock, so no maintenance elsewhere moves the record in between.
int change_player(Command& c, const Change& change, const Verb& verb) {
  Game& game = c.game();
  FileLock lock(game, kPlayerFile);
  FileHandle file = FileHandle::open(game.files(), game.path(kPlayerFile), O_RDWR);
  if (!file.is_open()) return no_player_file(c, errno);
  const std::vector<PlayerRecord> records = decode_records(read_whole_records(file));
  const auto slot = find_player(c, records, c.operands[0]);
  if (!slot) return kNoSuchPlayer;
  const PlayerRecord& stored = records[static_cast<std::size_t>(*slot)];
  const auto online = running_players(game);
  const auto node = online.find(static_cast<int32_t>(*slot));
  if (node != online.end() && !c.has("--force")) {
    c.err << "noctra-sysop: " << described(*slot, stored) << " is in the game on node "
          << node->second << ", which would write its own copy back at its next save; "
          << "nothing written (--force " << verb.present << " anyway)\n";
    return kPlayerOnline;
  }
  PlayerRecord changed = stored;
  if (auto refused = change(changed, records, *slot)) {
    c.err << "noctra-sysop: " << *refused << "; nothing written\n";
    return kRefused;
  }
  const bool written = write_record(file, *slot, changed);
  if (!file.close() || !written) {
    c.err << "noctra-sysop: cannot write NOCTRA.PLR: " << std::strerror(errno) << "\n";
    return kFileError;
  }
  c.out << verb.past << " " << described(*slot, changed) << "\n";
  if (node != online.end()) {
    c.out << "warning: the player is in the game on node " << node->second
          << "; that node's next save writes its own copy (a change of bank is kept)\n";
  }
  return kDone;
}

std::string changes_between(const PlayerRecord& before, const PlayerRecord& after) {
  std::string text;
  for (const PlayerField& f : record_fields()) {
    const std::string was = field_value(before, f);
    const std::string now = field_value(after, f);
    if (was != now)
      text += "  " + std::string(f.name) + ": " + shown_text(was) + " -> " + shown_text(now) + "\n";
  }
  return text;
}

// A name without the spaces around it: "Fang " reads as "Fang" on every screen.
std::string_view without_outer_spaces(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The other slot whose text (by field) looks like the edited record's: in any case, and
// with the spaces around either left out.
std::optional<std::size_t> other_with(const std::vector<PlayerRecord>& all, int64_t own,
                                      std::string_view text,
                                      std::string_view (*field)(const PlayerRecord&)) {
  const std::string_view looked_for = without_outer_spaces(text);
  for (std::size_t slot = 0; slot < all.size(); ++slot) {
    if (static_cast<int64_t>(slot) != own &&
        same_name(without_outer_spaces(field(all[slot])), looked_for))
      return slot;
  }
  return std::nullopt;
}

std::string_view bbs_name_of(const PlayerRecord& r) {
  return text_of(r.bbs_name);
}

// Deleted records keep their handles until the next maintenance removes them; they
// are nobody's any more.
std::string_view live_handle_of(const PlayerRecord& r) {
  return text_of(r.bbs_name) == kDeletedMark ? std::string_view() : text_of(r.handle);
}

// A caller finds their record by BBS name, the first one in the file: a second record
// of the same name could never be played. Players find each other by handle (follow,
// transfer, the sysop's own NAME): a second record of the same handle is a trap the
// game itself allows but the sysop need not set.
std::optional<std::string> name_in_use(const std::vector<PlayerRecord>& all, int64_t own,
                                       const PlayerRecord& before, const PlayerRecord& edited) {
  const std::string_view name = text_of(edited.bbs_name);
  if (name != text_of(before.bbs_name)) {
    if (const auto slot = other_with(all, own, name, bbs_name_of)) {
      return "slot " + std::to_string(*slot) + " already has the BBS name \"" + shown_text(name) +
             "\"";
    }
  }
  const std::string_view handle = text_of(edited.handle);
  if (handle != text_of(before.handle)) {
    if (const auto slot = other_with(all, own, handle, live_handle_of)) {
      return "slot " + std::to_string(*slot) + " already has the handle \"" + shown_text(handle) +
             "\"";
    }
  }
  return std::nullopt;
}

}  // namespace

int edit_command(Command& c) {
  const std::vector<std::string> assignments(c.operands.begin() + 1, c.operands.end());
  std::string report;
  const int status = change_player(
      c,
      [&](PlayerRecord& r, const std::vector<PlayerRecord>& all, int64_t slot) {
        const PlayerRecord before = r;
        auto refused = apply_assignments(r, assignments);
        if (!refused) refused = name_in_use(all, slot, before, r);
        if (!refused) report = changes_between(before, r);
        return refused;
      },
      kEdit);
  c.out << report;
  return status;
}

int delete_command(Command& c) {
  return change_player(
      c,
      [](PlayerRecord& r, const std::vector<PlayerRecord>&, int64_t) -> std::optional<std::string> {
        if (text_of(r.bbs_name) == kDeletedMark) return "that player is already deleted";
        // As the game marks them: only the start of bbs_name is overwritten.
        std::copy(kDeletedMark.begin(), kDeletedMark.end(), r.bbs_name);
        r.bbs_name[kDeletedMark.size()] = '\0';
        return std::nullopt;
      },
      kDelete);
}

int reset_command(Command& c) {
  Game& game = c.game();
  FileLock lock(game, kPlayerFile);
  const auto online = running_players(game);
  if (!online.empty()) {
    c.err << "noctra-sysop: players are in the game (node " << online.begin()->second
          << " first); their saves would land in the new file. Nothing changed\n";
    return kPlayerOnline;
  }
  FileHandle file = FileHandle::open(game.files(), game.path(kPlayerFile), O_RDWR);
  // A file that is there but cannot be opened is never emptied: its copy cannot be kept.
  if (!file.is_open() && errno != ENOENT) return no_player_file(c, errno);
  if (file.is_open()) {
    std::string why;
    const auto copy = keep_dated_copy(game, file, why);
    if (!copy) {
      c.err << "noctra-sysop: cannot keep a copy of NOCTRA.PLR (" << why << "); nothing changed\n";
      return kFileError;
    }
    c.out << "kept the old player file as " << *copy << "\n";
  }
  FileHandle fresh =
      FileHandle::open(game.files(), game.path(kPlayerFile), O_WRONLY | O_CREAT | O_TRUNC);
  if (!fresh.is_open() || !fresh.close()) {
    c.err << "noctra-sysop: cannot empty NOCTRA.PLR: " << std::strerror(errno) << "\n";
    return kFileError;
  }
  c.out << "NOCTRA.PLR is empty: a new game begins with the next player\n";
  return kDone;
}

}  // namespace sysop
