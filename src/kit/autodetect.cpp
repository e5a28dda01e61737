// The kit's own terminal queries: the ANSI cursor-position report and the RIP version.
#include <algorithm>

#include "kit/door_kit.h"

namespace kit {
namespace {

constexpr int kReplyTicks = 12;  // about two thirds of a second
constexpr int kOneTickMs = 55;

}  // namespace

// Waits up to ticks for the keys received to end with tail; true when they do.
bool DoorKit::wait_for_reply(std::string_view tail, int ticks) {
  std::string last;
  const int64_t start = clock_.ticks();
  while (true) {
    kernel();
    while (auto byte = next_byte()) {
      last.push_back(static_cast<char>(*byte));
      if (last.size() > tail.size()) last.erase(last.begin());
      if (last == tail) return true;
    }
    const int64_t elapsed = clock_.ticks() - start;
    if (elapsed >= ticks) return false;
    clock_.wait_for_input(connection_->wait_fd(), kOneTickMs);
  }
}

void DoorKit::autodetect() {
  ensure_started();
  if (!session.ansi_on) {
    clear_keybuffer();
    send("\x1b[6n\r    \r");
    if (wait_for_reply("\x1b[", kReplyTicks)) session.ansi_on = true;
    clear_keybuffer();
  }
  if (!session.rip_on) {
    clear_keybuffer();
    send("!|1K|10000$RIPVER$|#|#|#\r" + std::string(24, ' ') + "\r");
    if (wait_for_reply("RIP", kReplyTicks)) session.rip_on = true;
    clear_keybuffer();
  }
}

}  // namespace kit
