/*
 * Checks the record's byte layout, then that decoding and encoding again loses nothing.
 */
#include "game/combat_message.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(CombatMessageBytes, FieldsSitAtTheirOffsetsLittleEndian) {
  CombatMessage message;
  message.sender_node = 0x1234;
  // As 16 bits, -2 is 0xfffe, so its low byte 0xfe comes first.
  message.kind = -2;
  std::strcpy(message.text, "Dracula");
  const auto bytes = encode_message(message);
  EXPECT_EQ(bytes[0], 0x34);
  EXPECT_EQ(bytes[1], 0x12);
  EXPECT_EQ(bytes[2], 0xfe);
  EXPECT_EQ(bytes[3], 0xff);
  EXPECT_EQ(std::memcmp(bytes.data() + 4, "Dracula\0", 8), 0);
  EXPECT_EQ(bytes[83], 0);
}

TEST(CombatMessageBytes, EveryByteSurvivesARoundTrip) {
  std::array<unsigned char, kCombatMessageSize> bytes;
  // 37 is odd, so the 84 values all differ modulo 256 and a misplaced byte would show.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 37 + 11);
  EXPECT_EQ(encode_message(decode_message(bytes.data())), bytes);
}

}  // namespace
