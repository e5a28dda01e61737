/*
 * Takes queued keys oldest first; once carrier drops, the rest stay unread.
 */
#include "kit/connection.h"

namespace kit {

std::optional<unsigned char> ScriptedConnection::receive() {
  if (keys_.empty() || !carrier_) return std::nullopt;
  unsigned char c = keys_.front();
  keys_.pop_front();
  return c;
}

}  // namespace kit
