// The files nodes leave in the game directory: nodes shows them, clear-stale removes
// those that no running node holds.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "game/game.h"
#include "players/player_file.h"
#include "players/player_io.h"
#include "players/presence.h"
#include "sysop/command.h"
#include "sysop/sysop.h"

namespace sysop {
namespace {

constexpr std::time_t kStaleSeconds = 60;
constexpr std::string_view kLockFile = "NOCTRA.PLX";

struct NodeFile {
  std::string name;
  int16_t node;
};

// The files named prefix, four digits and .DAT, by node.
std::vector<NodeFile> node_files(Game& game, std::string_view prefix) {
  std::vector<NodeFile> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(game.dir, error)) {
    const std::string name = entry.path().filename().string();
    if (const auto node = node_in_file_name(name, prefix)) files.push_back({name, *node});
  }
  std::sort(files.begin(), files.end(),
            [](const NodeFile& a, const NodeFile& b) { return a.node < b.node; });
  return files;
}

std::string content_of(Game& game, const std::string& name) {
  FileHandle file = FileHandle::open(game.path(name), O_RDONLY);
  char text[32] = {};
  const ssize_t n = file.is_open() ? file.read_to_end(text, sizeof text - 1, 0) : -1;
  if (n < 0) return "unreadable";
  if (n == 0) return "at the title menu";
  return "slot " + shown_text(std::string_view(text, static_cast<std::size_t>(n)));
}

// Seconds since the file was last written, or -1 when it is not there.
std::time_t age_of(Command& c, std::string_view name, struct stat* info = nullptr) {
  struct stat found {};
  if (::stat(c.game().path(name).c_str(), &found) != 0) return -1;
  if (info != nullptr) *info = found;
  return c.clock.now() - found.st_mtime;
}

// The lock file is only a name; one taken afresh since it was looked at is left alone.
bool remove_old_lock(Command& c) {
  struct stat before {};
  if (age_of(c, kLockFile, &before) <= kStaleSeconds) return false;
  struct stat now {};
  if (::stat(c.game().path(kLockFile).c_str(), &now) != 0) return false;
  if (now.st_ino != before.st_ino || now.st_mtime != before.st_mtime) return false;
  return ::unlink(c.game().path(kLockFile).c_str()) == 0;
}

}  // namespace

int nodes_command(Command& c) {
  Game& game = c.game();
  const auto presence = node_files(game, "NODE");
  if (presence.empty()) c.out << "no presence files: no node is running\n";
  for (const NodeFile& f : presence) {
    c.out << f.name << "  node " << f.node << "  " << content_of(game, f.name) << "  "
          << (node_is_running(game, f.node) ? "running" : "left behind: no running node holds it")
          << "\n";
  }
  if (const std::time_t age = age_of(c, kLockFile); age >= 0) {
    c.out << kLockFile << "  the player file's lock, taken " << age << " s ago"
          << (age > kStaleSeconds ? " (left behind)" : "") << "\n";
  }
  for (const NodeFile& f : node_files(game, "FITE")) {
    c.out << f.name << "  a fight message for node " << f.node
          << (node_is_running(game, f.node) ? " (running)" : " (not running)") << "\n";
  }
  return kDone;
}

int clear_stale_command(Command& c) {
  Game& game = c.game();
  int removed = 0;
  auto said = [&](const std::string& text) {
    c.out << "removed " << text << "\n";
    ++removed;
  };
  // A file written within the last minute may belong to a door between creating it and
  // taking its lock; it is left for the next run.
  for (const NodeFile& f : node_files(game, "NODE")) {
    if (age_of(c, f.name) <= kStaleSeconds) continue;
    const std::string content = content_of(game, f.name);
    if (remove_stale_presence(game, f.node)) {
      said(f.name + " (" + content + "; no running node held it)");
    }
  }
  if (remove_old_lock(c)) said(std::string(kLockFile) + " (a lock older than a minute)");
  for (const NodeFile& f : node_files(game, "FITE")) {
    if (age_of(c, f.name) <= kStaleSeconds || node_is_running(game, f.node)) continue;
    if (::unlink(game.path(f.name).c_str()) == 0) {
      said(f.name + " (for node " + std::to_string(f.node) + ", which is not running)");
    }
  }
  if (removed == 0) c.out << "nothing stale\n";
  return kDone;
}

}  // namespace sysop
