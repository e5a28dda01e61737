// Settling a fight between two players, in the streets or live between two nodes: the
// winner's gains, the loser's losses, both records saved.
#pragma once

struct Game;

// Precondition: a fight between game.current and game.other just ended with a fall.
void settle_player_fight(Game& game);
