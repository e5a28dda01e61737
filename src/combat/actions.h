// The actions of a fight between the current player and the opponent in game.other.
#pragma once

#include <array>
#include <cstdint>

struct CombatMessage;
struct Game;

extern const std::array<std::array<int16_t, 4>, 6> weapon_damage;

void player_attack(Game& game);
void opponent_attack(Game& game);
// True when the opponent may strike back this round.
bool player_ward(Game& game);
// True when the current player escaped.
bool player_flee(Game& game);
void say_something(Game& game, CombatMessage& message);
