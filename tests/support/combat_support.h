// Helpers for the fight tests: the generator's formula worked out independently, a search
// for seeds that give chosen draws, two players seated for a fight, combat messages.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/combat_message.h"
#include "players/player_record.h"
#include "support/test_game.h"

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

struct Sides {
  PlayerRecord me;
  PlayerRecord them;
};
// The caller at slot 0 and an absent player of the other path at slot 1, with a third
// player of the caller's own path at slot 2.
Sides seat_two(TestGame& t, bool vampire);

// A message from node of that kind and text, and the bytes of its file.
CombatMessage combat_message(int16_t from, int16_t kind, std::string_view text);
std::string bytes_of(const CombatMessage& message);
// The files of the game directory but its log, by name.
std::vector<std::string> files_in(const TestGame& t);
