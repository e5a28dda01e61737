// Live fights between nodes: the FITEnnnn.DAT message files, the challenge a player on
// another node is sent, and the challenge this node's main menu looks for.
#pragma once

#include <cstdint>
#include <string>

#include "combat/fight_end.h"

struct Game;

// How long a challenger waits for the first answer, and so how old a challenge may be.
inline constexpr int kAnswerSeconds = 120;

// "FITE%04d.DAT": the message on its way to node.
std::string combat_file_name(int16_t node);
// Writes game.message, from this node, to node's file. A file that cannot be written is
// not reported: the peer's wait runs out.
void send_combat_message(Game& game, int16_t node);
// Up to 120 one-second pauses for this node's file; true when a message was read into
// game.message (the file is then gone).
bool await_combat_message(Game& game);
// await_combat_message until a message from node has come (others are dropped); false
// when a wait ran out first.
bool await_message_from(Game& game, int16_t node);

// The challenger's side. Precondition: game.other holds the target found by
// find_other_player, who plays on node.
FightOutcome challenge_node(Game& game, int16_t node);
// The first step of challenge_node: the challenge itself, sent to node.
void send_challenge(Game& game, int16_t node);

// Top of every main-menu pass: answers a challenge addressed to this node.
void check_challenge(Game& game);
// The first steps of check_challenge: reads a waiting message and finds its challenger in
// game.other. False when nothing waits or the message is not a challenge anyone waits on.
bool take_challenge(Game& game);
