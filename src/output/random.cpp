/*
 * Steps a 16-bit seed and scales it, read as signed, to a draw from 1 to n.
 */
#include "output/random.h"

#include "game/game.h"

int16_t Generator::below(int16_t n) {
  uint16_t next = static_cast<uint16_t>(static_cast<uint16_t>(seed_) * 25173u + 13849u);
  seed_ = static_cast<int16_t>(next);
  // From seed 0 with n = 100 the new seed is 13849: (13849 / 32768 + 1) * 100 / 2 + 1 = 72.13, cut
  // to 72.
  double value = ((seed_ / 32768.0 + 1.0) * n) / 2.0 + 1.0;
  return static_cast<int16_t>(static_cast<float>(value));
}

int16_t random_below(Game& game, int16_t n) {
  return game.random.below(n);
}

void seed_random(Game& game) {
  game.random.seed_from(game.door.clock().now());
}
