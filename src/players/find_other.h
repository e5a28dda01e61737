// Searches of the player file by handle: every record whose handle passes a test, and
// the caller's choice of another player by part of a handle.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "players/player_record.h"

struct Game;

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
