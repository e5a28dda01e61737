// Node presence files NODEnnnn.DAT: which node runs, and which slot plays on it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "players/file_system.h"

struct Game;

std::string presence_file_name(int node);
// The node of a file named prefix, four digits and .DAT (NODE0003.DAT, FITE0012.DAT);
// nothing for any other name.
std::optional<int16_t> node_in_file_name(std::string_view name, std::string_view prefix);

// This node's presence file, held open under a lock for as long as the door runs: the
// lock, not the file, is what tells other nodes that a running copy owns the node, so a
// file left by a crash can be told apart. Giving the claim up removes the file; that
// happens on every way out, the last of them being the destructor.
class PresenceClaim {
 public:
  enum class Outcome {
    Claimed,      // the file was free and is ours now
    TakenOver,    // a file left by a copy that no longer runs is ours now
    HeldByOther,  // a running copy holds the node: nothing was touched
    Stuck,        // a file no running copy holds, that this copy may not take over
    NotCreated,   // the file could not be made; the node counts as free
  };

  PresenceClaim() = default;
  ~PresenceClaim() { release(); }
  PresenceClaim(PresenceClaim&& other) noexcept;
  PresenceClaim& operator=(PresenceClaim&& other) noexcept;
  PresenceClaim(const PresenceClaim&) = delete;
  PresenceClaim& operator=(const PresenceClaim&) = delete;

  // Claims the file at path, taking it over when no running copy holds it.
  Outcome claim(FileSystem& files, const std::filesystem::path& path);
  Outcome claim(const std::filesystem::path& path) { return claim(real_file_system(), path); }
  bool held() const { return fd_ >= 0; }
  // The system's error number behind Stuck or NotCreated.
  int error() const { return error_; }
  // Rewrites the file's content in place; false when nothing is held or the write failed.
  bool write(std::string_view text);
  // Removes the file and lets the lock go; nothing when nothing is held.
  void release();

 private:
  FileSystem* files_ = &real_file_system();
  int fd_ = -1;
  int error_ = 0;
  std::filesystem::path path_;
};

// True while a running copy holds this node's presence file (a file left behind by a
// copy that died is not held). Looks without taking any lock.
bool node_is_running(const Game& game, int node);
// The same for a presence file open on fd.
bool held_by_running_copy(FileSystem& files, int fd);

// Start-up: claims this node's file, taking over one left by a copy that no longer
// runs; shows the conflict screen and ends when a running copy holds it.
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
// names a slot and is held by a running copy (a file left by a dead node is not).
bool other_node_in_game(Game& game);
// Removes node's presence file unless a running copy holds it, by the door's own
// take-over of a file left behind, so a copy starting on that node meanwhile finds it
// held or free. True when a file was removed.
bool remove_stale_presence(const Game& game, int node);
