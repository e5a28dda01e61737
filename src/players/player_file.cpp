// Saving and re-reading players at their slots, each under the player file's lock.
#include "players/player_file.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>

#include "game/game.h"
#include "output/game_log.h"
#include "players/file_failure.h"
#include "players/file_lock.h"
#include "players/journal.h"
#include "players/player_io.h"
#include "players/presence.h"

namespace {

// A save that cannot be made: what failed goes into the log (errno is the failed call's),
// the caller gets the line, and the call ends.
[[noreturn]] void give_up(Game& game, FileLock& lock, std::string_view operation, int64_t slot,
                          const char* line = kWriteFailedLine) {
  give_up_on_file(game, {kPlayerFile, operation, slot, errno}, line, lock);
}

int32_t clamp32(int64_t value) {
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// A transfer another node's ATM made into this player's bank while they were online
// would otherwise be overwritten by the copy held here. False when the stored record
// is there but cannot be read: writing blind could undo such a transfer. The stored
// bank counts as read from then on.
bool keep_bank_changes(Game& game, const FileHandle& file,
                       const std::optional<PlayerRecord>& stored) {
  if (!stored) return record_count(file) <= game.current_slot;
  if (text_of(stored->bbs_name) != text_of(game.current.bbs_name)) return true;
  const int64_t change = int64_t{stored->bank} - game.current_bank_on_disk;
  game.current.bank = clamp32(int64_t{game.current.bank} + change);
  game.current_bank_on_disk = stored->bank;
  return true;
}

// A fight another node settled against the current player while this node held an older
// copy (a caller who hung up on a live fight and came straight back on this node, while
// the foe's node fought on against the record left): the fall stands, and this node's
// next save would otherwise undo it and keep the winner's spoils both sides.
void keep_fall_settled_elsewhere(Game& game, const std::optional<PlayerRecord>& stored) {
  if (!stored || game.current_fallen_on_disk || stored->hit_points >= 1) return;
  if (text_of(stored->bbs_name) != text_of(game.current.bbs_name)) return;
  take_settled_fight(game.current, *stored, false);
  game.current_fallen_on_disk = true;
  log_line(game, "slot " + std::to_string(game.current_slot) + ": " +
                     std::string(text_of(game.current.handle)) + " fell to " +
                     std::string(text_of(stored->last_attacker)) +
                     " in a fight another node settled meanwhile; the fall is kept");
}

bool keep_bank_changes(Game& game, const FileHandle& file) {
  return keep_bank_changes(game, file, read_record(file, game.current_slot));
}

// Writes the current player at its slot in the open file, under a lock the caller holds:
// one read of the stored record, for the bank and for the undo, and one write.
void write_current(Game& game, FileLock& lock, const FileHandle& file) {
  const SlotUndo undo(file, game.current_slot);
  if (!keep_bank_changes(game, file, undo.stored())) give_up(game, lock, "read", game.current_slot);
  keep_fall_settled_elsewhere(game, undo.stored());
  if (!write_record_or_undo(file, undo, game.current_slot, game.current)) {
    give_up(game, lock, "write", game.current_slot);
  }
  note_on_disk(game);
}

FileHandle open_for_writing(Game& game, FileLock& lock) {
  FileHandle file = FileHandle::open(game.files(), game.path(kPlayerFile), O_RDWR);
  if (!file.is_open()) give_up(game, lock, "open", -1);
  return file;
}

void close_written(Game& game, FileLock& lock, FileHandle& file) {
  if (!file.close()) give_up(game, lock, "close", -1);
}

bool same_character(const PlayerRecord& a, const PlayerRecord& b) {
  return text_of(a.bbs_name) == text_of(b.bbs_name) && text_of(a.handle) == text_of(b.handle);
}

// The record at slot as stored now, or nothing when the slot lies past the file's end.
std::optional<PlayerRecord> stored_at(Game& game, FileLock& lock, const FileHandle& file,
                                      int16_t slot) {
  auto stored = read_record(file, slot);
  if (!stored && record_count(file) > slot) give_up(game, lock, "read", slot);
  return stored;
}

void write_or_give_up(Game& game, FileLock& lock, const FileHandle& file,
                      std::span<const SlotWrite> writes, const PlayerRecord& current_before) {
  if (auto failed = write_together(game, file, writes)) {
    game.current = current_before;
    give_up_on_file(game, *failed, kWriteFailedLine, lock);
  }
  note_on_disk(game);
}

}  // namespace

void note_on_disk(Game& game) {
  game.current_bank_on_disk = game.current.bank;
  game.current_fallen_on_disk = game.current.hit_points < 1;
}

void save_current_player(Game& game) {
  FileLock lock(game, kPlayerFile);
  FileHandle file = open_for_writing(game, lock);
  write_current(game, lock, file);
  close_written(game, lock, file);
}

void save_other_player(Game& game) {
  FileLock lock(game, kPlayerFile);
  FileHandle file = open_for_writing(game, lock);
  if (!write_record_or_undo(file, game.other_slot, game.other)) {
    give_up(game, lock, "write", game.other_slot);
  }
  close_written(game, lock, file);
}

void save_both_players(Game& game) {
  settle_both_players(game, [](const StoredFighters&) { return FightWrite::Both; });
}

void settle_both_players(Game& game,
                         const std::function<FightWrite(const StoredFighters&)>& settle) {
  FileLock lock(game, kPlayerFile);
  FileHandle file = open_for_writing(game, lock);
  const PlayerRecord before = game.current;
  StoredFighters stored{stored_at(game, lock, file, game.current_slot),
                        stored_at(game, lock, file, game.other_slot)};
  if (stored.current && text_of(stored.current->bbs_name) != text_of(game.current.bbs_name)) {
    stored.current.reset();
  }
  if (stored.other && !same_character(*stored.other, game.other)) stored.other.reset();
  if (!keep_bank_changes(game, file)) give_up(game, lock, "read", game.current_slot);
  const FightWrite write = settle(stored);
  std::vector<SlotWrite> writes{{game.current_slot, game.current}};
  if (write == FightWrite::Both && stored.other) {
    game.other.bank = stored.other->bank;
    writes.push_back({game.other_slot, game.other});
  } else if (write == FightWrite::Both) {
    log_line(game, "slot " + std::to_string(game.other_slot) + " no longer holds " +
                       std::string(text_of(game.other.handle)) +
                       ": the fight is saved for the current player alone");
  }
  write_or_give_up(game, lock, file, writes, before);
  close_written(game, lock, file);
}

void take_settled_fight(PlayerRecord& me, const PlayerRecord& settled, bool won) {
  me.experience = settled.experience;
  me.on_hand = settled.on_hand;
  me.faith = settled.faith;
  me.thirst = settled.thirst;
  set_text(me.last_attacker, text_of(settled.last_attacker));
  if (!won) {
    me.hit_points = 0;
  } else if (me.hit_points < 1) {
    me.hit_points = 1;
  }
}

void save_fight_as_left(Game& game) {
  settle_both_players(game, [&game](const StoredFighters& stored) {
    // No one in the game is stored below 1 hit point but the loser of a settled fight.
    const bool lost = stored.current && stored.current->hit_points < 1;
    const bool won = stored.current && stored.other && stored.other->hit_points < 1;
    if (lost || won) take_settled_fight(game.current, *stored.current, won);
    return FightWrite::CurrentOnly;
  });
}

Credit transfer_to_other_bank(Game& game, int32_t amount) {
  FileLock lock(game, kPlayerFile);
  FileHandle file = open_for_writing(game, lock);
  auto stored = stored_at(game, lock, file, game.other_slot);
  if (!stored || !same_character(*stored, game.other)) return Credit::Gone;
  const int64_t sum = int64_t{stored->bank} + amount;
  if (sum > std::numeric_limits<int32_t>::max()) return Credit::TooMuch;
  const PlayerRecord before = game.current;
  if (!keep_bank_changes(game, file)) give_up(game, lock, "read", game.current_slot);
  if (game.current.bank < amount) return Credit::Short;
  stored->bank = static_cast<int32_t>(sum);
  game.current.bank = static_cast<int32_t>(game.current.bank - amount);
  const SlotWrite writes[] = {{game.other_slot, *stored}, {game.current_slot, game.current}};
  write_or_give_up(game, lock, file, writes, before);
  close_written(game, lock, file);
  game.other = *stored;
  return Credit::Done;
}

Appended append_current_player(Game& game) {
  FileLock lock(game, kPlayerFile);
  FileHandle file = open_for_writing(game, lock);
  // Looked for again under the lock that the append is made under: the same caller on
  // another node may have made their character since this node looked.
  PlayerRecord made_elsewhere;
  if (find_caller(file, text_of(game.current.bbs_name), made_elsewhere) >= 0) {
    return Appended::AlreadyThere;
  }
  const int64_t slot = record_count(file);
  if (slot > std::numeric_limits<int16_t>::max()) {
    errno = EFBIG;  // no slot number names a record past the last one
    give_up(game, lock, "append", slot, "`white`Player Data File Full -- Inform SysOp\n\r");
  }
  game.current_slot = static_cast<int16_t>(slot);
  if (!write_record_or_undo(file, slot, game.current)) give_up(game, lock, "write", slot);
  close_written(game, lock, file);
  note_on_disk(game);
  // Under the lock, so no maintenance elsewhere moves the new record before it counts
  // as in the game.
  write_presence(game, game.current_slot);
  return Appended::Done;
}

void reload_current_player(Game& game) {
  FileLock lock(game, kPlayerFile, kReadFailedLine);
  FileHandle file = FileHandle::open(game.files(), game.path(kPlayerFile), O_RDONLY);
  if (!file.is_open()) give_up(game, lock, "open", -1, kReadFailedLine);
  if (auto record = read_record(file, game.current_slot)) {
    game.current = *record;
    note_on_disk(game);
  }
}

bool reload_other_player(Game& game) {
  FileLock lock(game, kPlayerFile, kReadFailedLine);
  FileHandle file = FileHandle::open(game.files(), game.path(kPlayerFile), O_RDONLY);
  if (!file.is_open()) give_up(game, lock, "open", -1, kReadFailedLine);
  const auto record = read_record(file, game.other_slot);
  if (!record && record_count(file) > game.other_slot) {
    give_up(game, lock, "read", game.other_slot, kReadFailedLine);
  }
  if (!record || !same_character(*record, game.other)) return false;
  game.other = *record;
  return true;
}

void delete_current_player(Game& game) {
  mark_deleted(game.current);
  save_current_player(game);
}
