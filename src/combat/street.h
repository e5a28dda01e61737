// Walking the streets: a computer-run opponent of the other path, and the fight loop
// that also serves attacks on absent players.
#pragma once

#include "combat/fight_end.h"

struct Game;

void make_street_opponent(Game& game);
// Escaped when the current player fled, Fell when a fighter fell below 1 hit point.
FightOutcome street_fight(Game& game);
// street_fight's rounds without the meeting that opens it: the current player acts, the
// opponent in game.other answers as the game plays it. Also where a live fight goes on
// once the foe's node has gone.
FightOutcome fight_rounds(Game& game);
void walk_streets(Game& game);
