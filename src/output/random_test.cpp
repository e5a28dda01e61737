/*
 * Compares Generator with a second implementation in plain int arithmetic, draw by draw, from
 * seeds at the edges of the 16-bit range. Further tests run the sequence through its whole period
 * of 65536 draws to check range and spread, and show that the game seeds from its clock and draws
 * from its own generator.
 */
#include "output/random.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "support/test_game.h"

namespace {

// The generator written out plainly from its rule, to compare the game's one against.
struct ReferenceGenerator {
  int seed;
  int below(int n) {
    // The seed must start within 0..65535: the largest step, 65535 * 25173 + 13849 = 1649726404,
    // then still fits an int. That is why callers mask a negative seed with 0xFFFF.
    seed = (seed * 25173 + 13849) & 0xFFFF;
    const int r = seed >= 32768 ? seed - 65536 : seed;
    const float value = static_cast<float>(((r / 32768.0 + 1.0) * n) / 2.0 + 1.0);
    return static_cast<int>(value);
  }
};

TEST(Random, FirstDrawsFollowTheRule) {
  Generator g;
  g.set_seed(0);
  // Worked by hand: seeds 13849, -16794, 31223 give 72, 25, 98 for n = 100.
  EXPECT_EQ(g.below(100), 72);
  EXPECT_EQ(g.seed(), 13849);
  EXPECT_EQ(g.below(100), 25);
  EXPECT_EQ(g.seed(), -16794);
  EXPECT_EQ(g.below(100), 98);

  for (int seed : {0, 1, 1234, -1, 32767, -32768}) {
    SCOPED_TRACE(seed);
    Generator game;
    game.set_seed(static_cast<int16_t>(seed));
    ReferenceGenerator ref{seed & 0xFFFF};
    for (int n : {1, 2, 6, 10, 100, 1000, 32767}) {
      for (int draw = 0; draw < 50; ++draw)
        ASSERT_EQ(game.below(static_cast<int16_t>(n)), ref.below(n));
    }
  }
}

// With n = 0 the scaled part vanishes and leaves 1; with n = 1 the value stays just below 2 and is
// cut to 1. The loop makes 140000 draws, more than two periods.
TEST(Random, ZeroAndOneAlwaysGiveOne) {
  Generator g;
  g.set_seed(77);
  for (int i = 0; i < 70000; ++i) {
    ASSERT_EQ(g.below(0), 1);
    ASSERT_EQ(g.below(1), 1);
  }
}

TEST(Random, EveryValueEquallyOftenOverOnePeriod) {
  Generator g;
  g.set_seed(4321);
  std::map<int, int> seen;
  for (int i = 0; i < 65536; ++i) {
    const int v = g.below(100);
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 100);
    ++seen[v];
  }
  EXPECT_EQ(seen.size(), 100u);
  for (const auto& [value, times] : seen) {
    // 65536 draws over 100 values make 655.36 each, so 655 or 656, with one more either way for
    // rounding at the borders between values.
    EXPECT_GE(times, 655 - 1) << value;
    EXPECT_LE(times, 656 + 1) << value;
  }
  EXPECT_EQ(g.seed(), 4321);  // the sequence repeats after 65536 draws
}

TEST(Random, SameSeedSameSequence) {
  Generator a;
  Generator b;
  a.seed_from(1700000000);
  b.seed_from(1700000000 + 65536);  // only the low 16 bits of the time count
  EXPECT_EQ(a.seed(), b.seed());
  std::vector<int> first;
  for (int i = 0; i < 200; ++i) first.push_back(a.below(20));
  for (int i = 0; i < 200; ++i) ASSERT_EQ(b.below(20), first[static_cast<std::size_t>(i)]);
}

TEST(Random, SeedComesFromTheClockAndRandomBelowUsesTheGamesGenerator) {
  TestGame t;
  t.clock.set_now(0x12345678);
  seed_random(t.game);
  EXPECT_EQ(t.game.random.seed(), 0x5678);
  ReferenceGenerator ref{0x5678};
  EXPECT_EQ(random_below(t.game, 50), ref.below(50));
  EXPECT_EQ(random_below(t.game, 50), ref.below(50));
}

}  // namespace
