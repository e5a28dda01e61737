// The title menu: enter the game, list the players, read the guide, or quit.
#pragma once

struct Game;

void title_menu(Game& game);
