// Placeholder until this module lands.
#include "players/enter_game.h"
#include "game/game.h"

void enter_game(Game&, std::string_view) {}
