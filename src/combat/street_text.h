// The lines that open a fight in the streets, one telling for each side of the night.
#pragma once

#include <cstdint>

struct Game;
struct GenderWords;

// A vampire stalks a hunter (the other player), who turns on them with a weapon;
// the lines follow the hunter's ward, level, hit points, dexterity and weapon, and the day.
void tell_stalking_hunter(Game& game, const GenderWords& words, const char* weapon,
                          int16_t weapon_bonus);
// A hunter is hunted by a vampire (the other player) and cornered; the lines follow
// the vampire's level, its highest attribute, hit points and dexterity, and the day.
void tell_hunted_by_vampire(Game& game, const GenderWords& words);
