// The sums and quantities a caller types in town: up to ten digits, read whole into a
// 64-bit value so that no typed number wraps into a small one.
#pragma once

#include <cstdint>

struct Game;

inline constexpr int kAmountDigits = 10;

// Reads a line of digits; an empty answer is 0.
int64_t input_amount(Game& game);
