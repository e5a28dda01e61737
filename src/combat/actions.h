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

// The top of a round: both fighters' hit points.
void show_hit_points(Game& game);
// Asks the current player's action, a hunter with one question and keys, a vampire with
// the other; echoes and returns the key.
char ask_fight_action(Game& game, const char* hunter_question, const char* hunter_keys,
                      const char* vampire_question, const char* vampire_keys);
