// The player list: everybody, best first, with the node each one plays on.
#pragma once

struct Game;

void list_players(Game& game);
