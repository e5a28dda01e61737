// The files nodes leave in the game directory: nodes shows them, clear-stale removes
// those that no running node holds.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "game/game.h"
#include "players/file_claim.h"
#include "players/player_file.h"
#include "players/player_io.h"
#include "players/presence.h"
#include "sysop/command.h"
#include "sysop/sysop.h"

namespace sysop {
namespace {

constexpr std::time_t kStaleSeconds = 60;
constexpr std::string_view kLockFile = "NOCTRA.PLX";
// Why clear-stale spares a presence file no node holds yet: both commands say it.
constexpr const char* kYoungReason =
    "a door that is starting makes its file a moment before it holds it, so the file is "
    "kept until it is a minute old";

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

// What a presence file holds: nothing yet (its node is at the title menu) or the slot
// of the player in the game there.
struct Held {
  bool readable = false;
  std::string slot;  // as written; empty at the title menu
};

Held held_in(Game& game, const std::string& name) {
  FileHandle file = FileHandle::open(game.path(name), O_RDONLY);
  char text[32] = {};
  const ssize_t n = file.is_open() ? file.read_to_end(text, sizeof text - 1, 0) : -1;
  if (n < 0) return {};
  return {true, std::string(text, static_cast<std::size_t>(n))};
}

std::string content_of(const Held& held) {
  if (!held.readable) return "unreadable";
  if (held.slot.empty()) return "at the title menu";
  return "slot " + shown_text(held.slot);
}

// The slot for JSON: a number, or null at the title menu or when the file holds no number.
std::string json_slot(const Held& held) {
  if (held.slot.empty() || held.slot.size() > 9 ||
      held.slot.find_first_not_of("0123456789") != std::string::npos) {
    return "null";
  }
  return std::to_string(std::stol(held.slot));
}

// Seconds since the file was last written (0 for a time ahead of the clock), nothing
// when it is not there.
std::optional<std::time_t> age_of(Command& c, std::string_view name, struct stat* info = nullptr) {
  struct stat found {};
  if (::stat(c.game().path(name).c_str(), &found) != 0) return std::nullopt;
  if (info != nullptr) *info = found;
  return std::max<std::time_t>(0, c.clock.now() - found.st_mtime);
}

// The lock as nodes reports it: how long since it was taken, and whether a running copy
// holds it.
struct LockSeen {
  std::time_t age;
  bool held;
};

std::optional<LockSeen> lock_seen(Command& c) {
  const auto age = age_of(c, kLockFile);
  if (!age) return std::nullopt;
  FileHandle file = FileHandle::open(c.game().path(kLockFile), O_RDONLY);
  return LockSeen{*age, file.is_open() && held_by_running_copy(c.game().files(), file.fd())};
}

// A lock a running copy holds is never stale, however long it has been held (a copy
// stopped by a debugger, say); one left by a copy that died is taken over, then removed,
// so a copy taking the lock meanwhile finds it held or free.
bool remove_old_lock(Command& c) {
  const auto age = age_of(c, kLockFile);
  if (!age || *age <= kStaleSeconds) return false;
  return remove_if_stale(c.game().files(), c.game().path(kLockFile));
}

// A presence file as nodes reports it.
struct PresenceSeen {
  NodeFile file;
  Held held;
  bool running;
  std::time_t age;  // seconds since it was written
};

// Younger than a minute and held by no node: perhaps a door that has just made the file
// and is about to take hold of it. clear-stale leaves it until it is a minute old.
bool too_young_to_clear(const PresenceSeen& p) {
  return !p.running && p.age <= kStaleSeconds;
}

std::string presence_state(const PresenceSeen& p) {
  if (p.running) return "running";
  if (too_young_to_clear(p)) {
    return "held by no running node yet, " + std::to_string(p.age) + " s old: " + kYoungReason;
  }
  return "left behind: no running node holds it";
}

void print_nodes_text(Command& c, const std::vector<PresenceSeen>& presence,
                      std::optional<LockSeen> lock, const std::vector<NodeFile>& fights,
                      Game& game) {
  if (presence.empty()) c.out << "no presence files: no node is running\n";
  for (const PresenceSeen& p : presence) {
    c.out << p.file.name << "  node " << p.file.node << "  " << content_of(p.held) << "  "
          << presence_state(p) << "\n";
  }
  if (lock) {
    c.out << kLockFile << "  the player file's lock, taken " << lock->age << " s ago, "
          << (lock->held ? "held by a running copy" : "left behind: no running copy holds it")
          << "\n";
  }
  for (const NodeFile& f : fights) {
    c.out << f.name << "  a fight message for node " << f.node
          << (node_is_running(game, f.node) ? " (running)" : " (not running)") << "\n";
  }
}

void print_nodes_json(Command& c, const std::vector<PresenceSeen>& presence,
                      std::optional<LockSeen> lock, const std::vector<NodeFile>& fights,
                      Game& game) {
  auto flag = [](bool b) { return b ? "true" : "false"; };
  c.out << "{\"presence\": [";
  for (std::size_t i = 0; i < presence.size(); ++i) {
    const PresenceSeen& p = presence[i];
    c.out << (i == 0 ? "\n" : ",\n") << "  {\"file\": \"" << p.file.name
          << "\", \"node\": " << p.file.node << ", \"readable\": " << flag(p.held.readable)
          << ", \"slot\": " << json_slot(p.held) << ", \"running\": " << flag(p.running)
          << ", \"age_seconds\": " << p.age
          << ", \"left_behind\": " << flag(!p.running && !too_young_to_clear(p))
          << ", \"kept_until_a_minute_old\": " << flag(too_young_to_clear(p)) << "}";
  }
  c.out << (presence.empty() ? "]" : "\n]") << ",\n \"lock\": ";
  if (!lock) {
    c.out << "null";
  } else {
    c.out << "{\"file\": \"" << kLockFile << "\", \"age_seconds\": " << lock->age
          << ", \"held_by_running_copy\": " << flag(lock->held)
          << ", \"left_behind\": " << flag(!lock->held) << "}";
  }
  c.out << ",\n \"fight_messages\": [";
  for (std::size_t i = 0; i < fights.size(); ++i) {
    c.out << (i == 0 ? "\n" : ",\n") << "  {\"file\": \"" << fights[i].name
          << "\", \"node\": " << fights[i].node
          << ", \"node_running\": " << flag(node_is_running(game, fights[i].node)) << "}";
  }
  c.out << (fights.empty() ? "]}\n" : "\n]}\n");
}

}  // namespace

int nodes_command(Command& c) {
  Game& game = c.game();
  std::vector<PresenceSeen> presence;
  for (const NodeFile& f : node_files(game, "NODE")) {
    const auto age = age_of(c, f.name);
    if (!age) continue;  // gone since the directory was read
    presence.push_back({f, held_in(game, f.name), node_is_running(game, f.node), *age});
  }
  const auto lock = lock_seen(c);
  const std::vector<NodeFile> fights = node_files(game, "FITE");
  if (c.has("--json")) {
    print_nodes_json(c, presence, lock, fights, game);
  } else {
    print_nodes_text(c, presence, lock, fights, game);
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
  // taking its lock; it is left for the next run, and said so.
  for (const NodeFile& f : node_files(game, "NODE")) {
    const auto age = age_of(c, f.name);
    if (!age) continue;
    if (*age <= kStaleSeconds) {
      if (!node_is_running(game, f.node)) {
        c.out << "kept " << f.name << " (held by no running node yet, " << *age
              << " s old: " << kYoungReason << ")\n";
      }
      continue;
    }
    const std::string content = content_of(held_in(game, f.name));
    if (remove_stale_presence(game, f.node)) {
      said(f.name + " (" + content + "; no running node held it)");
    }
  }
  if (remove_old_lock(c)) {
    said(std::string(kLockFile) + " (a lock older than a minute that no running copy held)");
  }
  for (const NodeFile& f : node_files(game, "FITE")) {
    const auto age = age_of(c, f.name);
    if (!age || *age <= kStaleSeconds || node_is_running(game, f.node)) continue;
    if (::unlink(game.path(f.name).c_str()) == 0) {
      said(f.name + " (for node " + std::to_string(f.node) + ", which is not running)");
    }
  }
  if (removed == 0) c.out << "nothing stale\n";
  return kDone;
}

}  // namespace sysop
