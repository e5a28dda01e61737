// Settling a fight between two players, in the streets or live between two nodes: the
// winner's gains, the loser's losses, both records saved as one update.
#pragma once

struct Game;

// Precondition (both): a fight between game.current and game.other just ended with a fall.
// Settles it as the side that was challenged.
void settle_player_fight(Game& game);
// Settles it as the attacker's side, which also tells the town's news of the fight: the
// node of the one attacked settles the same live fight and tells nothing.
enum class FightWay { Absent, Live };
void settle_attack(Game& game, FightWay way);
