// Placeholder until this module lands.
#include "combat/actions.h"
#include "combat/combat_message.h"
#include "game/game.h"

const std::array<std::array<int16_t, 4>, 6> weapon_damage = {};
void player_attack(Game&) {}
void opponent_attack(Game&) {}
bool player_ward(Game&) { return false; }
bool player_flee(Game&) { return true; }
void say_something(Game&, CombatMessage&) {}
