// Placeholder until this module lands.
#include "progression/despair.h"
#include "game/game.h"

void despair_scene(Game&) {}
