// Placeholder until this module lands.
#include "players/player_list.h"
#include "game/game.h"

void list_players(Game&) {}
