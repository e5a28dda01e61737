// The message files of a live fight between nodes: FITEnnnn.DAT holds the one message on
// its way to node nnnn, put there whole by its sender and deleted by its reader.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "game/combat_message.h"

struct Game;

// How long a wait for a message lasts: the challenger's wait for the first answer, and
// so how old a challenge may be.
inline constexpr int kAnswerSeconds = 120;

// "FITE%04d.DAT": the message on its way to node.
std::string combat_file_name(int16_t node);
// Writes game.message, from this node, to node's file. A file that cannot be written is
// not reported: the peer's wait runs out.
void send_combat_message(Game& game, int16_t node);
// What a wait looks at in each of its pauses when no message has come (whether the peer's
// node still runs, say): true ends the wait there.
using WaitWatch = std::function<bool()>;
// A message the waiter takes note of and waits on, on the same waiting line (the word
// that a challenge was taken up, say): true when it does not end the wait.
using WaitHeed = std::function<bool(const CombatMessage&)>;
// Up to 120 one-second pauses for this node's file, stop asked after each; true when a
// message was read into game.message (the file is then gone). Messages heeded are taken
// and waited past. The caller's inactivity does not run meanwhile: waiting on another
// node is not idling.
bool await_combat_message(Game& game, const WaitWatch& stop = {}, const WaitHeed& heed = {});
// await_combat_message until a message from node has come (others are dropped); false
// when a wait ran out or was stopped first.
bool await_message_from(Game& game, int16_t node, const WaitWatch& stop = {},
                        const WaitHeed& heed = {});
// The message waiting for node, left where it is; nothing when none can be read.
std::optional<CombatMessage> message_waiting_for(Game& game, int16_t node);
// Removes the message waiting for node if this node wrote it: nobody will read it now.
// True when there was one to remove.
bool take_back_message(Game& game, int16_t node);
// Seconds since the message waiting for this node was written, by the clock of the drive
// the game directory lies on; nothing when none waits.
std::optional<int64_t> age_of_waiting_message(Game& game);
