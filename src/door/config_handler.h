// The game's own keywords of the node configuration file: MOVES, INACTIVEEXPIRE and
// SCOREBULLETINS; the LEAGUE... keywords only mark the board as one in a league.
// The kit hands every line here after applying its own keywords.
#pragma once

#include <cstdint>
#include <string_view>

struct Game;

// keyword arrives upper-cased from the kit; any keyword but the game's own is ignored.
void on_config_line(Game& game, std::string_view keyword, std::string_view value);
// Leading blanks, one sign, digits up to the first non-digit; no digits give 0.
// Held to the signed 16-bit range the settings are kept in.
int16_t config_signed_decimal(std::string_view value);
