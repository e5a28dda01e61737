// The caller's birth date and the content level it allows: asked when the BBS gives
// no date, then the level menu for adults.
#pragma once

#include <cstdint>
#include <string>

struct Game;

// Asks month, day and year until the caller confirms them; returns "MM-DD-YY".
std::string ask_birth_date(Game& game);
// 0 Prude for a minor; an adult picks from the menu.
int16_t choose_language_level(Game& game, int16_t age);
