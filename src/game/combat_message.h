// CombatMessage: the 84-byte record carried by the FITEnnnn.DAT files of a live fight.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kCombatMessageSize = 84;

struct CombatMessage {
  int16_t sender_node = 0;
  int16_t kind = 0;  // 0 challenge, 1 attack, 2 ward, 3 flee, 4 say, 9 fallen
  char text[80] = {};
};

static_assert(sizeof(CombatMessage::text) + 2 * sizeof(int16_t) == kCombatMessageSize);

std::array<unsigned char, kCombatMessageSize> encode_message(const CombatMessage& message);
CombatMessage decode_message(const unsigned char* bytes);
