// A live fight from one node's side: each report of the peer is applied to this node's
// copies of both fighters, then this side acts on the same copies and reports the drop.
#include "combat/live_fight.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "combat/actions.h"
#include "combat/combat_messages.h"
#include "combat/street.h"
#include "game/game.h"
#include "game/record_math.h"
#include "kit/config.h"
#include "kit/door_kit.h"
#include "kit/markup.h"
#include "output/screen_helpers.h"
#include "players/file_claim.h"
#include "players/news_file.h"
#include "players/player_file.h"
#include "players/presence.h"

namespace {

bool both_standing(const Game& game) {
  return game.current.hit_points >= 1 && game.other.hit_points >= 1;
}

// The message's text read as a signed decimal number, held to the 16 bits of a field.
int16_t number_in(const CombatMessage& message) {
  const std::string text(text_of(message.text));
  const long value = std::strtol(text.c_str(), nullptr, 10);
  if (value > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
  if (value < std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::min();
  return static_cast<int16_t>(value);
}

void set_report(CombatMessage& message, int16_t kind, int value) {
  message.kind = kind;
  std::memset(message.text, 0, sizeof message.text);
  std::snprintf(message.text, sizeof message.text, "%d", value);
}

// A drop in hit points as the report carries it: the last count less the present one.
int16_t drop(int16_t& last, int16_t now) {
  const int16_t lost = wrap16(last - now);
  last = now;
  return lost;
}

// The peer's report in game.message, applied here; an outcome when it ends the fight.
std::optional<FightOutcome> apply_report(Game& game, LiveFight& fight) {
  PlayerRecord& me = game.current;
  PlayerRecord& them = game.other;
  const CombatMessage& message = game.message;
  const int16_t value = number_in(message);
  switch (message.kind) {
    case kKindAttack:
      if (value < 1) {
        game.door.printf("You dodged their attack.\n\r");
      } else {
        game.door.printf("`grey`They inflict `white`%d`grey` HP of damage!\n\r", value);
        me.hit_points = wrap16(me.hit_points - value);
        fight.my_last = me.hit_points;
      }
      break;
    case kKindWard:
      if (value < 1) {
        game.door.printf("They attempted to ward you off but failed!\n\r");
      } else {
        game.door.printf(
            "`grey`They warded against you.\n\rYou sustained `white`%d`grey` HP of damage!\n\r",
            value);
        me.hit_points = wrap16(me.hit_points - value);
        fight.my_last = me.hit_points;
      }
      break;
    case kKindFlee:
      if (value == -1) {
        game.door.printf("`white`They managed to run away from you.\n\r");
        pause_more(game);
        return FightOutcome::Escaped;
      }
      game.door.printf("`white`They tried to run away from you, but you managed to stop them.\n\r");
      if (value > 0) {
        game.door.printf("`grey`You also inflicted `white`%d`grey` HP of damage!\n\r", value);
        them.hit_points = wrap16(them.hit_points - value);
        fight.their_last = them.hit_points;
      }
      break;
    case kKindSay:
      game.door.printf("`cyan`They look at you and say,\n\r`bright cyan`\"%s\"\n\r\n\r",
                       kit::as_typed(text_of(message.text)).c_str());
      break;
    case kKindGaveUp:
      game.door.printf("\n\r`bright red`Your foe on node %d gave up waiting for you.\n\r`grey`",
                       fight.peer);
      pause_more(game);
      return FightOutcome::Escaped;
    case kKindFallen:
      // The peer fell by its own count. Should this node's copy of it still stand (its
      // stored record was read before a change it had not saved), the settlement must
      // still see the fall, not a defeat of this side.
      if (them.hit_points >= 1) them.hit_points = 0;
      return FightOutcome::Fell;
    default:  // the challenge: nothing to apply
      break;
  }
  return std::nullopt;
}

// The end of a fight with a fall; a fallen side tells the peer first.
FightOutcome end_with_fall(Game& game, const LiveFight& fight) {
  if (game.current.hit_points < 1) {
    game.message.kind = kKindFallen;
    set_text(game.message.text, "\n");
    send_combat_message(game, fight.peer);
  }
  return FightOutcome::Fell;
}

char ask_action(Game& game) {
  return ask_fight_action(game, "Do you: A)ttack, W)ard, F)lee, or S)ay something? `gray`[Attack] ",
                          "AWFS\n\r", "Do you: A)ttack, F)lee, or S)ay something? `gray`[Attack] ",
                          "AFS\n\r");
}

// This side's turn, reported to the peer; an outcome when it ends the fight here.
std::optional<FightOutcome> act(Game& game, LiveFight& fight) {
  PlayerRecord& me = game.current;
  PlayerRecord& them = game.other;
  CombatMessage& message = game.message;
  switch (ask_action(game)) {
    case 'F':
      if (player_flee(game)) {
        message.kind = kKindFlee;
        set_text(message.text, "-1");
        send_combat_message(game, fight.peer);
        record_news(game, news_of(NewsKind::Fled, me, them));
        return FightOutcome::Escaped;
      }
      set_report(message, kKindFlee, drop(fight.my_last, me.hit_points));
      fight.foe_answers = false;
      break;
    case 'S':
      say_something(game, message);
      fight.foe_answers = true;
      break;
    case 'W':
      // The peer acts next whatever the ward did; only a fight on without it heeds it.
      fight.foe_answers = player_ward(game);
      set_report(message, kKindWard, drop(fight.their_last, them.hit_points));
      break;
    default:  // A, or Enter
      player_attack(game);
      set_report(message, kKindAttack, drop(fight.their_last, them.hit_points));
      fight.foe_answers = true;
      break;
  }
  game.door.printf("\n\r\n\r");
  send_combat_message(game, fight.peer);
  // Fallen to the strike that stopped a flight: the peer settles on applying that report
  // and writes nothing more, so there is nothing left to wait for.
  if (me.hit_points < 1) return FightOutcome::Fell;
  return std::nullopt;
}

// How long the peer's door lets its caller think without a key: the InactivityTimeout of
// that node's configuration, read as its kit reads it.
int64_t peer_thinking_limit(const Game& game, int16_t peer) {
  char name[32];
  std::snprintf(name, sizeof name, "NOCTRA%02d.CFG", peer);
  kit::KitConfig config;
  kit::read_config_file(game.path(name), config, {});
  return config.inactivity_timeout > 0 ? config.inactivity_timeout
                                       : kit::KitTimes{}.inactivity_seconds;
}

std::optional<FightOutcome> turn(Game& game, LiveFight& fight) {
  if (!both_standing(game)) return end_with_fall(game, fight);
  if (game.message.kind == kKindAccepted) return std::nullopt;  // its first turn comes next
  if (auto ended = apply_report(game, fight)) return ended;
  if (!both_standing(game)) return end_with_fall(game, fight);
  show_hit_points(game);
  return act(game, fight);
}

// Beyond the peer's own limit: its door ends it then, so a node still running past this
// is stuck, not thinking.
constexpr int64_t kStuckSeconds = 30;

enum class PeerWait { Answered, Gone, Stuck, Unanswered };

// Waits for the peer's next report, looking at every pause whether its node still runs.
// A challenger hears the word that its challenge was taken up on the same waiting line.
PeerWait await_peer(Game& game, LiveFight& fight) {
  kit::Clock& clock = game.door.clock();
  int64_t since = clock.millis();
  const int64_t limit = peer_thinking_limit(game, fight.peer) + kStuckSeconds;
  PeerWait why = PeerWait::Answered;
  const auto given_up = [&] {
    const bool running = node_is_running(game, fight.peer);
    if (!fight.answered) {
      if (!running) why = PeerWait::Unanswered;  // it ended before it took the fight up
    } else if (fight.peer_watched && !running) {
      why = PeerWait::Gone;
    } else if ((clock.millis() - since) / 1000 > limit) {
      why = PeerWait::Stuck;
    }
    return why != PeerWait::Answered;
  };
  const auto taken_up = [&](const CombatMessage& message) {
    if (message.kind != kKindAccepted || message.sender_node != fight.peer) return false;
    fight.answered = true;
    fight.peer_watched = true;  // it ran to send this, however soon it went after
    since = clock.millis();     // its caller thinks from now
    return true;
  };
  while (!await_message_from(game, fight.peer, given_up, taken_up)) {
    if (why != PeerWait::Answered) return why;
    if (!fight.answered) return PeerWait::Unanswered;  // a whole wait without a word
  }
  fight.answered = true;  // a first report answers a challenge too
  return PeerWait::Answered;
}

void tell_foe_gone(Game& game, const LiveFight& fight) {
  game.door.printf("\n\r`bright red`Your foe on node %d is gone.\n\r`grey`", fight.peer);
  pause_more(game);
}

// The peer's node has ended: a player no longer in the game, whose record as stored now
// (saved as the fight left it, if its caller hung up) fights on as an absent player's
// does, with the hit points this side counted for it. Its answer to this side's last turn
// comes first, as it would have come from its node.
FightOutcome fight_on_without_peer(Game& game, const LiveFight& fight) {
  take_back_message(game, fight.peer);  // the report it never read
  const int16_t counted = game.other.hit_points;
  if (!reload_other_player(game)) {  // no longer that character's slot: nothing to fight
    tell_foe_gone(game, fight);
    return FightOutcome::Escaped;
  }
  game.fight_foe_gone = true;
  // Its record already shows its fall: its node settled the fight before it went (the
  // report of that fall never came), and the settlement here takes that over.
  if (game.other.hit_points < 1) return FightOutcome::Fell;
  game.other.hit_points = counted;
  game.door.printf(
      "\n\r`bright red`Your foe on node %d is gone; you fight on against what they left "
      "behind.\n\r`grey`",
      fight.peer);
  // Fallen to this side's last strike, it would only have told of its fall.
  if (fight.foe_answers && game.other.hit_points >= 1) {
    opponent_attack(game);
    game.door.printf("\n\r\n\r");
  }
  return fight_rounds(game);
}

// Until the fight is over on this side, the door saves its changes should it end.
class UnsavedFight {
 public:
  explicit UnsavedFight(Game& game) : game_(game) {}
  ~UnsavedFight() { game_.fight_unsaved = false; }
  UnsavedFight(const UnsavedFight&) = delete;
  UnsavedFight& operator=(const UnsavedFight&) = delete;

 private:
  Game& game_;
};

}  // namespace

LiveFight open_live_fight(Game& game) {
  game.fight_unsaved = true;
  game.fight_foe_gone = false;
  const int16_t peer = game.message.sender_node;
  return {peer, game.current.hit_points, game.other.hit_points, node_is_running(game, peer)};
}

std::optional<FightOutcome> play_live_turn(Game& game, LiveFight& fight) {
  const std::optional<FightOutcome> outcome = turn(game, fight);
  // Over on this side: what the fight changed is the settlement's to save, if anyone's.
  if (outcome) game.fight_unsaved = false;
  return outcome;
}

namespace {

// From the wait for the peer's report to the fight's end on this side.
FightOutcome fight_from_wait(Game& game, LiveFight& fight) {
  while (true) {
    switch (await_peer(game, fight)) {
      case PeerWait::Answered:
        break;
      case PeerWait::Gone:
        return fight_on_without_peer(game, fight);
      case PeerWait::Stuck:
        tell_foe_gone(game, fight);
        return FightOutcome::Escaped;
      case PeerWait::Unanswered:
        return FightOutcome::NoAnswer;
    }
    if (auto outcome = play_live_turn(game, fight)) return *outcome;
  }
}

}  // namespace

FightOutcome live_fight(Game& game) {
  const UnsavedFight unsaved(game);
  LiveFight fight = open_live_fight(game);
  if (auto outcome = play_live_turn(game, fight)) return *outcome;
  return fight_from_wait(game, fight);
}

FightOutcome fight_challenged_node(Game& game, int16_t node) {
  const UnsavedFight unsaved(game);
  game.message.sender_node = node;  // the fight's peer, as a message from it would give
  LiveFight fight = open_live_fight(game);
  fight.answered = false;
  return fight_from_wait(game, fight);
}
