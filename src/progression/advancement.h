// Going up in level (key E), and the two endings at level 13.
#pragma once

struct Game;

void seek_advancement(Game& game);
void hunter_advancement(Game& game);
void vampire_advancement(Game& game);
