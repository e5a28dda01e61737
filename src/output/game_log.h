// The game's lines in the kit's log (DOOR.LOG): what a sysop must be able to find later.
#pragma once

#include <string_view>

struct Game;

// One line, stamped by the door's clock.
void log_line(Game& game, std::string_view line);
