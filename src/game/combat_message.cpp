/*
 * Converts a CombatMessage to its fixed 84 bytes and back: sender_node at offset 0 and kind at 2,
 * both little-endian, then the 80 text bytes from offset 4, copied whole whatever they hold.
 */
#include "game/combat_message.h"

#include <cstring>

#include "kit/coding.h"

std::array<unsigned char, kCombatMessageSize> encode_message(const CombatMessage& message) {
  std::array<unsigned char, kCombatMessageSize> bytes{};
  kit::put_le<int16_t>(bytes.data(), message.sender_node);
  kit::put_le<int16_t>(bytes.data() + 2, message.kind);
  std::memcpy(bytes.data() + 4, message.text, sizeof message.text);
  return bytes;
}

CombatMessage decode_message(const unsigned char* bytes) {
  CombatMessage message;
  message.sender_node = kit::get_le<int16_t>(bytes);
  message.kind = kit::get_le<int16_t>(bytes + 2);
  std::memcpy(message.text, bytes + 4, sizeof message.text);
  return message;
}
