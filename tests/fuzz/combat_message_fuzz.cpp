// A FITE file's 84 bytes as another node (or a damaged disk) left them: decoded, written
// back unchanged, and its text shown to the caller as typed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/combat_message.h"
#include "kit/markup.h"
#include "players/player_record.h"
#include "support/test_door.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static TestDoor* t = new TestDoor();
  if (size != kCombatMessageSize) return -1;
  const CombatMessage message = decode_message(data);
  const auto bytes = encode_message(message);
  if (std::memcmp(bytes.data(), data, size) != 0) std::abort();
  t->clear_output();
  t->door.printf("`bright white`Node %d says: %s\n\r", message.sender_node,
                 kit::as_typed(text_of(message.text)).c_str());
  return 0;
}
