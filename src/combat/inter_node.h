// Live fights between nodes through the FITEnnnn.DAT message files.
#pragma once

#include <cstdint>

#include "combat/fight_end.h"

struct Game;

// Precondition: game.other holds the target found by find_other_player.
FightOutcome challenge_node(Game& game, int16_t node);
// Top of every main-menu pass: answers a challenge addressed to this node.
void check_challenge(Game& game);
