// Placeholder until this module lands.
#include "town/main_menu.h"
#include "game/game.h"

char main_menu(Game&) { return 'Y'; }
