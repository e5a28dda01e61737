// CombatMessage: the 84-byte record carried by the FITEnnnn.DAT files of a live fight.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kCombatMessageSize = 84;

// What a message reports, in its kind field.
inline constexpr int16_t kKindChallenge = 0;  // text: the challenger's handle
inline constexpr int16_t kKindAttack = 1;     // text: the damage done, "%d"
inline constexpr int16_t kKindWard = 2;       // text: the damage done, "%d"
inline constexpr int16_t kKindFlee = 3;       // text: "-1" escaped, else the damage taken
inline constexpr int16_t kKindSay = 4;        // text: the words said
// The challenger waits no more for the answer to its challenge; text: its handle. A node
// that knows no such kind takes it for a report that changes nothing.
inline constexpr int16_t kKindGaveUp = 5;
// The challenged node has taken the challenge up; its first turn follows. Text: its
// player's handle. From then on its node's going is a foe gone mid-fight, not a challenge
// left unanswered.
inline constexpr int16_t kKindAccepted = 6;
inline constexpr int16_t kKindFallen = 9;  // text: "\n"

struct CombatMessage {
  int16_t sender_node = 0;
  int16_t kind = kKindChallenge;
  char text[80] = {};
};

static_assert(sizeof(CombatMessage::text) + 2 * sizeof(int16_t) == kCombatMessageSize);

std::array<unsigned char, kCombatMessageSize> encode_message(const CombatMessage& message);
CombatMessage decode_message(const unsigned char* bytes);
