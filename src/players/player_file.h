// NOCTRA.PLR access: the lock file protocol and the record operations, each one
// opening and closing the file under the lock.
#pragma once

#include <string_view>

struct Game;

void lock_file(Game& game, std::string_view name);
void unlock_file(Game& game, std::string_view name);
void save_current_player(Game& game);
void reload_current_player(Game& game);
void save_other_player(Game& game);
void delete_current_player(Game& game);
// Offers each player whose handle contains text; true when the caller chose one,
// who is then in game.other at game.other_slot.
bool find_other_player(Game& game, std::string_view text);
