// The two ways into a live fight: challenging a player on another node, and answering a
// challenge at the top of the main menu.
#pragma once

#include <cstdint>

#include "combat/fight_end.h"

struct Game;

// The challenger's side. Precondition: game.other holds the target found by
// find_other_player, who plays on node.
FightOutcome challenge_node(Game& game, int16_t node);
// The first step of challenge_node: the challenge itself, sent to node.
void send_challenge(Game& game, int16_t node);
// The last step of a challenge_node that had no answer: a challenge still waiting is taken
// back; one that node took meanwhile is followed by word that nobody waits on it now.
void give_up_challenge(Game& game, int16_t node);

// Top of every main-menu pass: answers a challenge addressed to this node.
void check_challenge(Game& game);
// True while a challenge in time waits for this node: looked at, and left for
// check_challenge to take.
bool challenge_waiting(Game& game);
// The first steps of check_challenge: reads a waiting message, finds its challenger in
// game.other and tells the challenger's node the challenge is taken up. False when
// nothing waits or the message is not a challenge anyone waits on.
bool take_challenge(Game& game);
