// Placeholder until this module lands.
#include "players/maintenance.h"
#include "game/game.h"

void run_maintenance(Game&) {}
int16_t days_since_stamp(Game&, std::string_view) { return 0; }
