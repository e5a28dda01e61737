// Start-up clean-up of NOCTRA.PLR: deleted and long-inactive players are removed.
#pragma once

#include <cstdint>
#include <ctime>
#include <string_view>

struct Game;

void run_maintenance(Game& game);
// Whether the two times fall on the same local day.
bool same_local_day(std::time_t a, std::time_t b);
// Whole days from local midnight of the stamp's date to now.
int16_t days_since_stamp(Game& game, std::string_view stamp);
