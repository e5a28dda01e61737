// Placeholder until this module lands.
#include "combat/follow.h"
#include "game/game.h"

void follow_player(Game&) {}
void settle_player_fight(Game&) {}
