// Helpers for the fight tests: the generator's formula worked out independently, a search
// for seeds that give chosen draws.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>

#include "players/player_record.h"

// random_below worked out from its formula, with its own copy of the seed.
class ExpectedRolls {
 public:
  explicit ExpectedRolls(int16_t seed) : seed_(seed) {}
  int16_t below(int16_t n);
  int16_t seed() const { return seed_; }

 private:
  int16_t seed_;
};

// One draw a test wants: random_below(n) giving want (0: any value).
struct WantedDraw {
  int16_t n;
  int16_t want;
};

// The first seed from which the draws come out as wanted, if any.
std::optional<int16_t> seed_giving(std::initializer_list<WantedDraw> draws);

// A fighter with every attribute at value, level 1, no gear, 0 ingenuity.
PlayerRecord plain_fighter(bool vampire, int16_t value = 10);
