// The message files of a live fight between nodes: FITEnnnn.DAT holds the one message on
// its way to node nnnn, put there whole by its sender and deleted by its reader.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct Game;

// How long a wait for a message lasts: the challenger's wait for the first answer, and
// so how old a challenge may be.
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
// Seconds since the message waiting for this node was written, by this door's clock;
// nothing when none waits.
std::optional<int64_t> age_of_waiting_message(Game& game);
