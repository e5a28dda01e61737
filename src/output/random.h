// The game's one random generator: a 16-bit linear congruential sequence whose draws
// can be replayed from a seed.
#pragma once

#include <cstdint>
#include <ctime>

class Generator {
 public:
  // The seed becomes the low 16 bits of the time in seconds.
  void seed_from(std::time_t now) { seed_ = static_cast<int16_t>(static_cast<uint16_t>(now)); }
  void set_seed(int16_t seed) { seed_ = seed; }
  int16_t seed() const { return seed_; }
  // 1..n inclusive; 1 when n is 0.
  int16_t below(int16_t n);

 private:
  int16_t seed_ = 0;
};

struct Game;
int16_t random_below(Game& game, int16_t n);
void seed_random(Game& game);
