#include "game/combat_message.h"

#include <cstring>

std::array<unsigned char, kCombatMessageSize> encode_message(const CombatMessage& message) {
  std::array<unsigned char, kCombatMessageSize> bytes{};
  auto node = static_cast<uint16_t>(message.sender_node);
  auto kind = static_cast<uint16_t>(message.kind);
  bytes[0] = node & 0xff;
  bytes[1] = node >> 8;
  bytes[2] = kind & 0xff;
  bytes[3] = kind >> 8;
  std::memcpy(bytes.data() + 4, message.text, sizeof message.text);
  return bytes;
}

CombatMessage decode_message(const unsigned char* bytes) {
  CombatMessage message;
  message.sender_node = static_cast<int16_t>(bytes[0] | (bytes[1] << 8));
  message.kind = static_cast<int16_t>(bytes[2] | (bytes[3] << 8));
  std::memcpy(message.text, bytes + 4, sizeof message.text);
  return message;
}
