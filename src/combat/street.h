// Walking the streets: a computer-run opponent of the other path, and the fight loop
// that also serves attacks on absent players.
#pragma once

struct Game;

void make_street_opponent(Game& game);
// 1 when the current player escaped, 0 when a fighter fell below 1 hit point.
int street_fight(Game& game);
void walk_streets(Game& game);
