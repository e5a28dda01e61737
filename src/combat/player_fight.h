// Settling a fight between two players, in the streets or live between two nodes: the
// winner's gains, the loser's losses, both records saved as one update.
#pragma once

struct Game;

// Precondition (both): a fight between game.current and game.other just ended with a fall.
// Each takes the lock once and settles the fight on both records as stored then, written
// as one update. In a live fight, whose two nodes both settle it, the node that comes
// second finds the fallen one's stored record at 0 hit points or less: the fight is
// settled already, and it only takes over what that settlement wrote of its own player.
// A live foe is settled from their record as stored (their own node keeps what the fight
// did to it); one fought to the end here after their node went, and an absent player,
// from this node's copy, with the bank as stored.
// The node that settles a fight tells the town's news of it, always as the attacker's
// fight; the node that finds it settled tells nothing.
// Settles it as the side that was challenged.
void settle_player_fight(Game& game);
// Settles it as the attacker's side.
enum class FightWay { Absent, Live };
void settle_attack(Game& game, FightWay way);
