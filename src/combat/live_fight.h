// One side of a live fight between two nodes: reports applied, this side's turn played
// and sent, the peer's report awaited. Both nodes run the same fight, each from its side.
#pragma once

#include <cstdint>
#include <optional>

#include "combat/fight_end.h"

struct Game;

// What a side keeps between turns: the peer, and each fighter's hit points as the last
// report of each left them (the numbers sent are the drops from these).
struct LiveFight {
  int16_t peer = 0;
  int16_t my_last = 0;
  int16_t their_last = 0;
  // The peer's node ran when the fight opened, so its end can be told from a node that
  // never had a presence file to watch.
  bool peer_watched = false;
  // Whether the peer strikes back at this side's last turn, as an opponent in the streets
  // would: not after a ward that held it off, nor after a flight its strike stopped.
  bool foe_answers = false;
  // The peer has taken the fight up. Only a challenger's fight starts without: until the
  // challenged node's word comes, its going means no answer, not a foe gone mid-fight.
  bool answered = true;
};

// Runs a fight on the message in game.message (the challenge, or the first answer to it)
// until it ends on this side: Fell (someone fell; the caller settles) or Escaped. A foe
// whose node ends meanwhile is fought on as an absent player, against its record as
// stored with the hit points counted here.
FightOutcome live_fight(Game& game);
// The challenger's fight, from the challenge just sent to node: its first answer is
// awaited as every report is, and the fight goes on as live_fight's. NoAnswer when node
// took the challenge up neither within a whole wait nor before it ended.
FightOutcome fight_challenged_node(Game& game, int16_t node);

// The pieces of live_fight, so a fight can also be played a turn at a time.
// A fight opened on the message in game.message; until it ends, a door that ends saves
// the current player as the fight left it (game.fight_unsaved).
LiveFight open_live_fight(Game& game);
// Applies the report in game.message and, while the fight goes on, plays this side's turn
// and sends it. The outcome once the fight has ended on this side.
std::optional<FightOutcome> play_live_turn(Game& game, LiveFight& fight);
