// A new caller's character: handle, gender, birth date and content level, rolls,
// then the prologue that decides the path.
#pragma once

#include <cstdint>
#include <string_view>

struct Game;

// Fills every field of game.current; does not save.
void create_character(Game& game, std::string_view caller_name);
void enter_handle(Game& game);
int16_t age_from_birth_date(Game& game, std::string_view birth_date);
void roll_attributes(Game& game);
