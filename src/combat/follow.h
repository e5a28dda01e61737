// Following another player, and settling a fight between two players.
#pragma once

struct Game;

void follow_player(Game& game);
// Precondition: a fight between game.current and game.other just ended with a fall.
void settle_player_fight(Game& game);
