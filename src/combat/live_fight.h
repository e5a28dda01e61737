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
};

// Runs a fight on the message in game.message (the challenge, or the first answer to it)
// until it ends on this side: Fell (someone fell; the caller settles) or Escaped.
FightOutcome live_fight(Game& game);

// The pieces of live_fight, so a fight can also be played a turn at a time.
// A fight opened on the message in game.message.
LiveFight open_live_fight(const Game& game);
// Applies the report in game.message and, while the fight goes on, plays this side's turn
// and sends it. The outcome once the fight has ended on this side.
std::optional<FightOutcome> play_live_turn(Game& game, LiveFight& fight);
// Waits for the peer's next report; false (after saying so) when the peer has gone.
bool await_peer(Game& game, const LiveFight& fight);
