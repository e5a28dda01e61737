// Saving and re-reading players at their slots, each under the player file's lock.
#include "players/player_file.h"

#include <fcntl.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/game.h"
#include "output/exit_to_bbs.h"
#include "players/player_io.h"
#include "players/presence.h"

namespace {

constexpr const char* kWriteFailed = "`white`Player Data File Not Found -- Inform SysOp\n\r";
constexpr const char* kReadFailed = "`white`Player Data File Not Found!\n\r";

[[noreturn]] void give_up(Game& game, FileLock& lock, const char* message) {
  game.door.printf("%s", message);
  lock.release();
  exit_to_bbs(game);
}

int32_t clamp32(int64_t value) {
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// A transfer another node's ATM made into this player's bank while they were online
// would otherwise be overwritten by the copy held here.
void keep_bank_changes(Game& game, const FileHandle& file) {
  const auto stored = read_record(file, game.current_slot);
  if (!stored || text_of(stored->bbs_name) != text_of(game.current.bbs_name)) return;
  const int64_t change = int64_t{stored->bank} - game.current_bank_on_disk;
  game.current.bank = clamp32(int64_t{game.current.bank} + change);
}

void write_at(Game& game, const PlayerRecord& record, int16_t slot, bool current) {
  FileLock lock(game, kPlayerFile);
  FileHandle file = FileHandle::open(game.files(), game.path(kPlayerFile), O_RDWR);
  if (!file.is_open()) give_up(game, lock, kWriteFailed);
  if (current) keep_bank_changes(game, file);
  const PlayerRecord& written = current ? game.current : record;
  const bool written_ok = write_record(file, slot, written);
  if (!file.close() || !written_ok) give_up(game, lock, kWriteFailed);
  if (current) game.current_bank_on_disk = game.current.bank;
}

bool same_character(const PlayerRecord& a, const PlayerRecord& b) {
  return text_of(a.bbs_name) == text_of(b.bbs_name) && text_of(a.handle) == text_of(b.handle);
}

}  // namespace

void save_current_player(Game& game) {
  write_at(game, game.current, game.current_slot, true);
}

void save_other_player(Game& game) {
  write_at(game, game.other, game.other_slot, false);
}

Credit credit_other_bank(Game& game, int32_t amount) {
  FileLock lock(game, kPlayerFile);
  FileHandle file = FileHandle::open(game.files(), game.path(kPlayerFile), O_RDWR);
  if (!file.is_open()) give_up(game, lock, kWriteFailed);
  auto stored = read_record(file, game.other_slot);
  if (!stored || !same_character(*stored, game.other)) return Credit::Gone;
  const int64_t sum = int64_t{stored->bank} + amount;
  if (sum > std::numeric_limits<int32_t>::max()) return Credit::TooMuch;
  stored->bank = static_cast<int32_t>(sum);
  const bool written_ok = write_record(file, game.other_slot, *stored);
  if (!file.close() || !written_ok) give_up(game, lock, kWriteFailed);
  game.other = *stored;
  return Credit::Done;
}

void append_current_player(Game& game) {
  FileLock lock(game, kPlayerFile);
  FileHandle file = FileHandle::open(game.files(), game.path(kPlayerFile), O_RDWR);
  if (!file.is_open()) give_up(game, lock, kWriteFailed);
  const int64_t slot = record_count(file);
  if (slot > std::numeric_limits<int16_t>::max()) {
    give_up(game, lock, "`white`Player Data File Full -- Inform SysOp\n\r");
  }
  game.current_slot = static_cast<int16_t>(slot);
  const bool written_ok = write_record(file, slot, game.current);
  if (!file.close() || !written_ok) give_up(game, lock, kWriteFailed);
  game.current_bank_on_disk = game.current.bank;
  // Under the lock, so no maintenance elsewhere moves the new record before it counts
  // as in the game.
  write_presence(game, game.current_slot);
}

void reload_current_player(Game& game) {
  FileLock lock(game, kPlayerFile);
  FileHandle file = FileHandle::open(game.files(), game.path(kPlayerFile), O_RDONLY);
  if (!file.is_open()) give_up(game, lock, kReadFailed);
  if (auto record = read_record(file, game.current_slot)) {
    game.current = *record;
    game.current_bank_on_disk = game.current.bank;
  }
}

void delete_current_player(Game& game) {
  // Only the start of bbs_name is overwritten; the rest stays as it was.
  std::copy(kDeletedMark.begin(), kDeletedMark.end(), game.current.bbs_name);
  game.current.bbs_name[kDeletedMark.size()] = '\0';
  save_current_player(game);
}
