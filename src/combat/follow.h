// Following another player: into a street fight, or a live one when they play on a node.
#pragma once

struct Game;

void follow_player(Game& game);
