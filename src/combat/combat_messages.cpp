#include "combat/combat_messages.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <optional>

#include "game/game.h"
#include "kit/door_kit.h"
#include "output/screen_helpers.h"
#include "players/player_io.h"
#include "players/presence.h"

namespace {

// Where a sender writes a message before it is renamed into place; each sender has its own.
std::string draft_file_name(int16_t to, int16_t from) {
  char name[40];
  std::snprintf(name, sizeof name, "FITE%04d.%04d", to, from);
  return name;
}

// The whole message, or zeros where a foreign file is short; nothing when the file
// cannot be read now.
std::optional<CombatMessage> read_message(const FileHandle& file) {
  unsigned char bytes[kCombatMessageSize] = {};
  if (file.read_to_end(bytes, sizeof bytes, 0) < 0) return std::nullopt;
  return decode_message(bytes);
}

// The message waiting in the file called name, which is deleted once read. A file that
// cannot be read stays for the next look, so no report of the fight is lost.
std::optional<CombatMessage> take_message(Game& game, const std::string& name) {
  FileHandle file = FileHandle::open(game.files(), name, O_RDONLY);
  if (!file.is_open()) return std::nullopt;
  const std::optional<CombatMessage> message = read_message(file);
  file.close();
  if (message) game.files().unlink(name);
  return message;
}

}  // namespace

std::string combat_file_name(int16_t node) {
  char name[32];
  std::snprintf(name, sizeof name, "FITE%04d.DAT", node);
  return name;
}

void send_combat_message(Game& game, int16_t node) {
  game.message.sender_node = game.node_number;
  const auto bytes = encode_message(game.message);
  const std::string draft = game.path(draft_file_name(node, game.node_number));
  FileHandle file = FileHandle::open(game.files(), draft, O_WRONLY | O_CREAT | O_TRUNC);
  if (!file.is_open()) return;
  const bool written = file.write_all(bytes.data(), bytes.size());
  // Renamed in one step once whole, so the reader, who opens the file as soon as it is
  // there, never reads half a message.
  if (!file.close() || !written ||
      game.files().rename(draft, game.path(combat_file_name(node))) != 0) {
    game.files().unlink(draft);
  }
}

bool await_combat_message(Game& game, const WaitWatch& stop, const WaitHeed& heed) {
  const kit::InactivityHold not_idle(game.door);
  game.door.printf("`bright yellow`Waiting for response...");
  const std::string name = game.path(combat_file_name(game.node_number));
  const auto next = [&]() -> std::optional<CombatMessage> {
    std::optional<CombatMessage> taken = take_message(game, name);
    if (taken && heed && heed(*taken)) return std::nullopt;
    return taken;
  };
  std::optional<CombatMessage> message = next();
  for (int pauses = 0; !message && pauses < kAnswerSeconds; ++pauses) {
    wait_seconds(game, 1);
    game.door.printf(".");
    message = next();
    if (!message && stop && stop()) {
      message = next();  // one its writer left just before it went
      break;
    }
  }
  game.door.printf("\n\r");
  if (!message) return false;
  game.message = *message;
  return true;
}

bool await_message_from(Game& game, int16_t node, const WaitWatch& stop, const WaitHeed& heed) {
  while (await_combat_message(game, stop, heed)) {
    // Another node's message (its own challenge, or a report from a fight already over)
    // is nothing this side waits on: fighting on it would settle against the wrong record.
    if (game.message.sender_node == node) return true;
  }
  return false;
}

std::optional<CombatMessage> message_waiting_for(Game& game, int16_t node) {
  const FileHandle file =
      FileHandle::open(game.files(), game.path(combat_file_name(node)), O_RDONLY);
  if (!file.is_open()) return std::nullopt;
  return read_message(file);
}

bool take_back_message(Game& game, int16_t node) {
  const std::optional<CombatMessage> waiting = message_waiting_for(game, node);
  if (!waiting || waiting->sender_node != game.node_number) return false;
  return game.files().unlink(game.path(combat_file_name(node))) == 0;
}

std::optional<int64_t> age_of_waiting_message(Game& game) {
  FileHandle file =
      FileHandle::open(game.files(), game.path(combat_file_name(game.node_number)), O_RDONLY);
  if (!file.is_open()) return std::nullopt;
  struct stat info {};
  if (file.files().fstat(file.fd(), &info) != 0) return 0;
  // Both times from the drive: nodes on machines whose clocks differ still agree on it.
  return static_cast<int64_t>(drive_time(game)) - static_cast<int64_t>(info.st_mtime);
}
