// Placeholder until this module lands.
#include "creation/prologue.h"
#include "game/game.h"

char play_prologue(Game&) { return 'd'; }
