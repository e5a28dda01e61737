// Placeholder until this module lands.
#include "combat/inter_node.h"
#include "game/game.h"

FightOutcome challenge_node(Game&, int16_t) { return FightOutcome::NoAnswer; }
void check_challenge(Game&) {}
