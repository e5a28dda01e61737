// Entering the game: find or create the caller's character, apply the new-day rules,
// and tell the other nodes which slot plays here.
#pragma once

#include <cstdint>
#include <string_view>

#include "players/player_record.h"

struct Game;
class FileHandle;

void enter_game(Game& game, std::string_view caller_name);

// The first slot whose bbs_name is caller_name (letters in either case), with its record
// in found; -1 when none. Only slots a 16-bit slot number can hold are looked at.
int32_t find_caller(const FileHandle& file, std::string_view caller_name, PlayerRecord& found);
