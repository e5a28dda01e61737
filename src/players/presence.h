// Node presence files NODEnnnn.DAT: which slot plays on which node.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Game;

std::string presence_file_name(int16_t node);
// Start-up: create this node's file (exclusively) or show the conflict screen and end.
void claim_node(Game& game);
// Kit hook: remove this node's file, unless it belongs to another copy.
void before_exit(Game& game);
// Writes the slot playing here into this node's file.
void write_presence(Game& game, int16_t slot);
// The node on which slot is playing, or -1.
int16_t node_of_slot(Game& game, int16_t slot);

// One readable presence file: its node and the slot it names, in directory order.
struct Presence {
  int16_t node;
  int32_t slot;
  std::string name;
};
// Every presence file of the game directory that names a slot.
std::vector<Presence> players_online(Game& game);
// True while a node other than this one has a player in the game: its presence file
// names a slot and is flock'ed by a running door (a file left by a dead node is not).
bool other_node_in_game(Game& game);
// True while a running door holds node's presence file; false once the file is gone or
// was left behind by a door that died.
bool node_is_running(const Game& game, int node);
