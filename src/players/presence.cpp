// Placeholder until this module lands.
#include "players/presence.h"
#include "game/game.h"

void write_presence(Game&, int16_t) {}
int16_t node_of_slot(Game&, int16_t) { return -1; }
