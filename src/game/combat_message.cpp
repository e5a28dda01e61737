#include "game/combat_message.h"

#include <cstring>

#include "game/byte_order.h"

std::array<unsigned char, kCombatMessageSize> encode_message(const CombatMessage& message) {
  std::array<unsigned char, kCombatMessageSize> bytes{};
  put_le16(bytes.data(), message.sender_node);
  put_le16(bytes.data() + 2, message.kind);
  std::memcpy(bytes.data() + 4, message.text, sizeof message.text);
  return bytes;
}

CombatMessage decode_message(const unsigned char* bytes) {
  CombatMessage message;
  message.sender_node = get_le16(bytes);
  message.kind = get_le16(bytes + 2);
  std::memcpy(message.text, bytes + 4, sizeof message.text);
  return message;
}
