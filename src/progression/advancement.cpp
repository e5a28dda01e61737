// Placeholder until this module lands.
#include "progression/advancement.h"
#include "game/game.h"

void seek_advancement(Game&) {}
void hunter_advancement(Game&) {}
void vampire_advancement(Game&) {}
