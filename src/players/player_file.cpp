// Placeholder until this module lands.
#include "players/player_file.h"
#include "game/game.h"

void lock_file(Game&, std::string_view) {}
void unlock_file(Game&, std::string_view) {}
void save_current_player(Game&) {}
void reload_current_player(Game&) {}
void save_other_player(Game&) {}
void delete_current_player(Game&) {}
bool find_other_player(Game&, std::string_view) { return false; }
