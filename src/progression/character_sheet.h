// The character sheet of the current player (key Y).
#pragma once

struct Game;

void show_character_sheet(Game& game);
