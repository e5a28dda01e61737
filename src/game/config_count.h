// The counts of the node configuration file (MOVES, INACTIVEEXPIRE), read by one rule
// wherever they are read: by the door as it starts and by the sysop's tool.
#pragma once

#include <cstdint>
#include <string_view>

#include "kit/config.h"

struct Game;

// Leading blanks, one sign, digits up to the first non-digit; no digits give 0.
// Held to the signed 16-bit range the settings are kept in.
int16_t config_signed_decimal(std::string_view value);
// value read by config_signed_decimal. One not written as a count from 0 to 32767
// (MOVES -5, INACTIVEEXPIRE x) still gives what the rule makes of it, and the log gets
// a line naming the file, the line and what it was read as.
int16_t read_config_count(Game& game, std::string_view keyword, std::string_view value,
                          const kit::ConfigPlace& place);
// "config: NOCTRA01.CFG line 22: " and what: a remark on a line of the configuration,
// into the log.
void log_config_note(Game& game, const kit::ConfigPlace& place, std::string_view what);
