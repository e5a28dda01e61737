#include "combat/challenge.h"

#include <optional>
#include <string_view>
#include <vector>

#include "combat/combat_messages.h"
#include "combat/live_fight.h"
#include "combat/player_fight.h"
#include "game/game.h"
#include "kit/markup.h"
#include "players/file_claim.h"
#include "players/find_other.h"
#include "players/player_file.h"
#include "players/presence.h"

namespace {

// The challenger: the record whose handle is the message's text exactly, into game.other.
bool find_challenger(Game& game) {
  const std::string_view handle = text_of(game.message.text);
  const std::vector<SlotRecord> found =
      players_whose_handle(game, [&](std::string_view stored) { return stored == handle; });
  if (found.empty()) return false;
  game.other = found.front().record;
  game.other_slot = found.front().slot;
  return true;
}

// A challenge whose challenger still waits for the answer.
bool answerable(Game& game, const CombatMessage& message, int64_t age) {
  return message.kind == kKindChallenge && age <= kAnswerSeconds &&
         node_is_running(game, message.sender_node);
}

// Word to the challenger, before this side's first turn, that the fight is on: from now
// on this node's going is a foe gone mid-fight there. The challenge stays in game.message
// to open the fight.
void tell_taken_up(Game& game) {
  const CombatMessage challenge = game.message;
  game.message.kind = kKindAccepted;
  set_text(game.message.text, text_of(game.current.handle));
  send_combat_message(game, challenge.sender_node);
  game.message = challenge;
}

}  // namespace

void send_challenge(Game& game, int16_t node) {
  game.message.kind = kKindChallenge;
  set_text(game.message.text, text_of(game.current.handle));
  send_combat_message(game, node);
}

void give_up_challenge(Game& game, int16_t node) {
  if (take_back_message(game, node)) return;
  // Another node's message there replaced ours before anyone read it.
  if (message_waiting_for(game, node)) return;
  if (!node_is_running(game, node)) return;
  game.message.kind = kKindGaveUp;
  set_text(game.message.text, text_of(game.current.handle));
  send_combat_message(game, node);
}

FightOutcome challenge_node(Game& game, int16_t node) {
  send_challenge(game, node);
  const FightOutcome outcome = fight_challenged_node(game, node);
  if (outcome == FightOutcome::NoAnswer) {
    give_up_challenge(game, node);
    game.door.printf("\n\t`bright red`Node %d did not respond.\n\r`grey`", node);
  }
  return outcome;
}

bool take_challenge(Game& game) {
  const std::optional<int64_t> age = age_of_waiting_message(game);
  if (!age) return false;
  if (!await_combat_message(game)) return false;
  // Nobody waits on a report from a fight already over, nor on a challenge older than
  // its challenger's wait or from a node that has ended since: such messages are dropped
  // unanswered.
  if (!answerable(game, game.message, *age)) return false;
  if (!find_challenger(game)) return false;
  game.door.printf("\n\r`bright red`%s on node %d challenges you to mortal combat!\n\r",
                   kit::as_typed(text_of(game.message.text)).c_str(), game.message.sender_node);
  tell_taken_up(game);
  return true;
}

bool challenge_waiting(Game& game) {
  const std::optional<CombatMessage> waiting = message_waiting_for(game, game.node_number);
  if (!waiting || waiting->kind != kKindChallenge) return false;  // before the drive is asked
  const std::optional<int64_t> age = age_of_waiting_message(game);
  return age && answerable(game, *waiting, *age);
}

void check_challenge(Game& game) {
  if (!take_challenge(game)) return;
  if (live_fight(game) == FightOutcome::Fell) settle_player_fight(game);
}
