// The arithmetic rules of the record's fields: 16-bit values that wrap as the rules say,
// gains that stop at the top of a field's range instead of wrapping, and faith and
// thirst that stay within 0..10.
#pragma once

#include <cstdint>
#include <limits>

// A value kept to 16-bit two's complement, as the fight's and the record's arithmetic is;
// C++20 conversions wrap exactly this way.
inline constexpr int16_t wrap16(int32_t value) {
  return static_cast<int16_t>(value);
}

// A signed 16-bit field plus a gain, held at -32768..32767.
inline int16_t add_saturated(int16_t value, int32_t gain) {
  int32_t sum = int32_t{value} + gain;
  if (sum > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
  if (sum < std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::min();
  return static_cast<int16_t>(sum);
}

// Money plus a gain, held within the signed 32-bit range.
inline int32_t add_saturated(int32_t value, int64_t gain) {
  int64_t sum = int64_t{value} + gain;
  if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(sum);
}

inline constexpr int16_t kDevotionTop = 10;  // the most faith or thirst there is

// One more faith or thirst; a step never carries the value past 10 (nor moves a value
// already out of range further out).
inline int16_t devotion_up(int16_t value) {
  return value < kDevotionTop ? static_cast<int16_t>(value + 1) : value;
}

// One less faith or thirst; a step never carries the value below 0.
inline int16_t devotion_down(int16_t value) {
  return value > 0 ? static_cast<int16_t>(value - 1) : value;
}
