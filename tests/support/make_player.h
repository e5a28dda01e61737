// A plausible living character for tests of every kind (unit and end-to-end); a test
// changes what it is about.
#pragma once

#include <string_view>

#include "players/player_record.h"

// Level 1, every attribute at 10, 45 hit points, 25 moves, $120 in the bank and $20 on
// hand, last played on 12-22-125 (22 December 2025).
PlayerRecord make_player(std::string_view bbs_name, std::string_view handle, bool vampire = false);
