// NOCTRA.PLR access: the lock file protocol and the record operations, each one
// opening and closing the file under the lock.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "players/player_record.h"

struct Game;

inline constexpr std::string_view kPlayerFile = "NOCTRA.PLR";

void lock_file(Game& game, std::string_view name);
void unlock_file(Game& game, std::string_view name);
// Writes the current player at its slot. Under the lock it first takes over any change
// another node made to the stored bank since this node last read or wrote it.
void save_current_player(Game& game);
// Writes the current player as a new record after the last whole one, and makes that
// its slot, which it also writes into this node's presence file. Both happen under the
// lock, so two nodes never append at one slot and no maintenance moves the new record.
void append_current_player(Game& game);
void reload_current_player(Game& game);
void save_other_player(Game& game);

enum class Credit { Done, Gone, TooMuch };
// Moves amount from the current player's bank to the other player's bank as it is
// stored now, read afresh under the lock, so nothing that record gained since the search
// is written over. Both records are written under one lock, and a failed write of either
// leaves both as they were. Gone: the slot no longer holds that character (marked
// deleted meanwhile); TooMuch: the bank cannot hold the sum. Either way nothing is
// written. Once Done, game.other is the record as written.
Credit transfer_to_other_bank(Game& game, int32_t amount);
void delete_current_player(Game& game);
struct SlotRecord {
  int16_t slot;
  PlayerRecord record;
};
// The records whose stored handle keep accepts, decoded with their slots in slot order;
// only the records a slot can name (slots are 16-bit) are seen. Read under the lock a
// block at a time, the handles compared where they lie and only an accepted record
// decoded. A missing file is reported and ends the door.
std::vector<SlotRecord> players_whose_handle(
    Game& game, const std::function<bool(std::string_view handle)>& keep);
// Offers each player whose handle contains text; true when the caller chose one,
// who is then in game.other at game.other_slot.
bool find_other_player(Game& game, std::string_view text);

// Holds the lock of a shared file for one operation; released on every way out.
class FileLock {
 public:
  FileLock(Game& game, std::string_view name);
  ~FileLock() { release(); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  void release();

 private:
  Game& game_;
  std::string name_;
  bool held_ = true;
};
