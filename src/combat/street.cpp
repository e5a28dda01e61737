// Placeholder until this module lands.
#include "combat/street.h"
#include "game/game.h"

void make_street_opponent(Game&) {}
int street_fight(Game&) { return 1; }
void walk_streets(Game&) {}
