// Placeholder until this module lands.
#include "creation/create_character.h"
#include "game/game.h"

void create_character(Game&, std::string_view) {}
void enter_handle(Game&) {}
int16_t age_from_birth_date(Game&, std::string_view) { return 0; }
void roll_attributes(Game&) {}
