// Until live fights between nodes are built, a challenged node is one that does not
// answer: the challenger is told so and nothing is settled.
#include "combat/inter_node.h"

#include "game/game.h"

FightOutcome challenge_node(Game& game, int16_t node) {
  game.door.printf("\n\t`bright red`Node %d did not respond.\n\r`grey`", node);
  return FightOutcome::NoAnswer;
}

void check_challenge(Game&) {}
