// Little-endian numbers of the game's files (the player record and the live-fight
// message), written and read byte by byte so the files are the same on any machine.
#pragma once

#include <cstdint>

inline void put_le16(unsigned char* out, int16_t value) {
  const auto u = static_cast<uint16_t>(value);
  out[0] = static_cast<unsigned char>(u & 0xff);
  out[1] = static_cast<unsigned char>(u >> 8);
}

inline void put_le32(unsigned char* out, int32_t value) {
  const auto u = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>((u >> (8 * i)) & 0xff);
}

inline int16_t get_le16(const unsigned char* in) {
  return static_cast<int16_t>(static_cast<uint16_t>(in[0] | (in[1] << 8)));
}

inline int32_t get_le32(const unsigned char* in) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(in[i]) << (8 * i);
  return static_cast<int32_t>(u);
}
