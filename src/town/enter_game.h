// Entering the game: find or create the caller's character, apply the new-day rules,
// and tell the other nodes which slot plays here.
#pragma once

#include <string_view>

struct Game;

void enter_game(Game& game, std::string_view caller_name);
