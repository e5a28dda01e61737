// Placeholder until this module lands.
#include "progression/character_sheet.h"
#include "game/game.h"

void show_character_sheet(Game&) {}
