// The night the partner is taken; returns 'd', 's' or 'g'.
#pragma once

struct Game;

char play_prologue(Game& game);
