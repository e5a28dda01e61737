// Presence files: writing this node's slot, and reading who plays where.
#include "players/presence.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string_view>
#include <system_error>

#include "game/game.h"
#include "players/file_claim.h"
#include "players/file_failure.h"
#include "players/player_io.h"

namespace {

// Plain comparisons take any char, where std::isdigit must not be given a negative one.
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// The decimal number at the start of the content; nothing for an empty or foreign file.
std::optional<int32_t> slot_in_file(const FileHandle& file) {
  // At most 15 bytes are read, so the last one stays 0 and ends the digit loop below.
  char text[16] = {};
  const ssize_t n = file.read_to_end(text, sizeof text - 1, 0);
  // Covers a failed read as well as an empty file, such as that of a node still at its title menu.
  if (n <= 0) return std::nullopt;
  std::size_t at = 0;
  const bool negative = text[0] == '-';
  if (negative) ++at;
  if (!is_digit(text[at])) return std::nullopt;
  int64_t value = 0;
  // The bound keeps the value to nine digits, which fit an int32_t; further digits are ignored, so
  // 1234567890 reads as 123456789.
  for (; is_digit(text[at]) && value < 100000000; ++at) value = value * 10 + (text[at] - '0');
  return static_cast<int32_t>(negative ? -value : value);
}

}  // namespace

// Nodes 0 to 9999 give the four digits that node_in_file_name expects.
std::string presence_file_name(int node) {
  char name[32];
  std::snprintf(name, sizeof name, "NODE%04d.DAT", node);
  return name;
}

std::optional<int16_t> node_in_file_name(std::string_view name, std::string_view prefix) {
  // The 8 is four digits plus .DAT, so NODE0003.DAT must have 12 characters. Checking the length
  // first keeps the substr calls below in range.
  if (name.size() != prefix.size() + 8 || name.substr(0, prefix.size()) != prefix) {
    return std::nullopt;
  }
  if (name.substr(name.size() - 4) != ".DAT") return std::nullopt;
  int node = 0;
  for (char c : name.substr(prefix.size(), 4)) {
    if (!is_digit(c)) return std::nullopt;
    node = node * 10 + (c - '0');
  }
  // Four digits make at most 9999, which fits.
  return static_cast<int16_t>(node);
}

namespace {

bool put_presence(Game& game, const std::string& name, std::string_view text) {
  // While this copy holds its claim, the text goes through the claim itself; only without one is
  // the file opened by name, and created or emptied.
  if (game.presence.held()) return game.presence.write(text);
  FileHandle file = FileHandle::open(game.files(), game.path(name), O_WRONLY | O_CREAT | O_TRUNC);
  return file.is_open() && file.write_all(text.data(), text.size());
}

}  // namespace

void write_presence(Game& game, int16_t slot) {
  const std::string name = presence_file_name(game.node_number);
  const std::string text = std::to_string(slot);
  // Not the caller's concern: the node then counts as free, as one that could not claim
  // its file does.
  if (!put_presence(game, name, text)) {
    log_file_failure(game, {name, "write", -1, errno},
                     "other nodes do not see slot " + text + " in the game here");
  }
}

std::time_t drive_time(Game& game) {
  return game.presence.stamp().value_or(game.door.clock().now());
}

std::vector<Presence> players_online(Game& game) {
  std::vector<Presence> online;
  std::error_code error;
  // With the error argument, a directory that cannot be opened gives an empty loop and so an empty
  // list, not an exception.
  for (const auto& entry : std::filesystem::directory_iterator(game.dir, error)) {
    const std::string name = entry.path().filename().string();
    const auto node = node_in_file_name(name, "NODE");
    if (!node) continue;
    // One handle serves both the holder check and the read, so both concern the same file even if
    // the name is replaced meanwhile.
    FileHandle file = FileHandle::open(game.files(), entry.path(), O_RDONLY);
    if (!file.is_open()) continue;
    // A file no running copy holds was left by a copy that died: nobody plays there.
    if (!held_by_running_copy(game.files(), file.fd())) continue;
    if (const auto slot = slot_in_file(file)) online.push_back({*node, *slot, name});
  }
  return online;
}

// Each call goes through the whole directory again; if two files name the slot, the first in
// directory order wins.
int16_t node_of_slot(Game& game, int16_t slot) {
  for (const Presence& p : players_online(game)) {
    if (p.slot == slot) return p.node;
  }
  return -1;
}

int16_t node_of_slot_elsewhere(Game& game, int32_t slot) {
  const std::string own = presence_file_name(game.node_number);
  for (const Presence& p : players_online(game)) {
    // This node's own file is skipped, so a slot being played here can still be looked for on
    // other nodes.
    if (p.slot == slot && p.name != own) return p.node;
  }
  return -1;
}

bool other_node_in_game(Game& game) {
  const std::string own = presence_file_name(game.node_number);
  for (const Presence& p : players_online(game)) {
    if (p.name != own) return true;
  }
  return false;
}

bool remove_stale_presence(const Game& game, int node) {
  return remove_if_stale(game.files(), game.path(presence_file_name(node)));
}

bool node_is_running(const Game& game, int node) {
  // Opened without O_CREAT, so asking about a node leaves no file behind; a file that cannot be
  // opened counts as not running.
  FileHandle file = FileHandle::open(game.files(), game.path(presence_file_name(node)), O_RDONLY);
  return file.is_open() && held_by_running_copy(game.files(), file.fd());
}
