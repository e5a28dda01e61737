// Node presence files NODEnnnn.DAT: which node runs, and which slot plays on it.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct Game;

// "NODE%04d.DAT": node's presence file.
std::string presence_file_name(int node);
// The node of a file named prefix, four digits and .DAT (NODE0003.DAT, FITE0012.DAT);
// nothing for any other name.
std::optional<int16_t> node_in_file_name(std::string_view name, std::string_view prefix);

// Writes the slot playing here into this node's file.
void write_presence(Game& game, int16_t slot);
// The node on which slot is playing, or -1.
int16_t node_of_slot(Game& game, int16_t slot);
// The node other than this one on which slot is playing, or -1.
int16_t node_of_slot_elsewhere(Game& game, int32_t slot);

// Now by the clock of the drive the game directory lies on, which every node sharing it
// agrees on whatever its own clock says: the time the drive gives this node's presence
// file, written again unchanged. The door's own clock when no file with content is held.
std::time_t drive_time(Game& game);

// One readable presence file: its node and the slot it names, in directory order.
struct Presence {
  int16_t node;
  int32_t slot;
  std::string name;
};
// Every presence file of the game directory that names a slot.
std::vector<Presence> players_online(Game& game);
// True while a node other than this one has a player in the game: its presence file
// names a slot and is held by a running copy (a file left by a dead node is not).
bool other_node_in_game(Game& game);
// Removes node's presence file unless a running copy holds it, by the door's own
// take-over of a file left behind, so a copy starting on that node meanwhile finds it
// held or free. True when a file was removed.
bool remove_stale_presence(const Game& game, int node);
// True while a running copy holds node's presence file (a file left behind by a copy
// that died is not held). Looks without taking any lock.
bool node_is_running(const Game& game, int node);
