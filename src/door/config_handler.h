// The game's own keywords of the node configuration file: MOVES, INACTIVEEXPIRE and
// SCOREBULLETINS; the LEAGUE... keywords only mark the board as one in a league.
// The kit hands every line here after applying its own keywords.
#pragma once

#include <cstdint>
#include <string_view>

#include "game/config_count.h"
#include "kit/config.h"

struct Game;

// keyword arrives upper-cased from the kit; any keyword but the game's own is ignored.
// A count that is not written as one (MOVES -5, INACTIVEEXPIRE x) is still read by
// config_signed_decimal, and the log gets a line naming its place and what it was read as
// (read_config_count, which the sysop's tool reads them by too).
void on_config_line(Game& game, std::string_view keyword, std::string_view value,
                    const kit::ConfigPlace& place = {});
