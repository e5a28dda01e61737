// The sysop's chat with the caller: both type on one screen, each in their colour.
#include "kit/door_kit.h"

namespace kit {
namespace {

constexpr uint8_t kUserColour = 0x0e;   // bright yellow
constexpr uint8_t kSysopColour = 0x0b;  // bright cyan
constexpr int kChatWidth = 79;
constexpr int kChatPollMs = 50;

}  // namespace

uint8_t DoorKit::chat_colour(const char* keyword, uint8_t fallback) const {
  const auto found = config.colours.find(keyword);
  return found == config.colours.end() ? fallback : found->second;
}

// Echoes one key for either side. The colour also tells who is speaking, so the attribute is sent
// only when the speaker's colour changes.
void DoorKit::chat_key(unsigned char key, uint8_t colour) {
  if (chat_speaker_ != colour) {
    set_attrib(colour);
    chat_speaker_ = colour;
  }
  if (key == '\r' || key == '\n') {
    send("\r\n");
    chat_column_ = 0;
  } else if (key == 8 || key == 127) {
    // Rubbing out stops at the left edge, so it cannot reach back into a line that has wrapped or
    // ended.
    if (chat_column_ == 0) return;
    send("\b \b");
    --chat_column_;
  } else if (key >= 32) {
    // Columns 0 to 78 are filled; the 80th character starts a new line.
    if (chat_column_ >= kChatWidth) {
      send("\r\n");
      chat_column_ = 0;
    }
    const char c = static_cast<char>(key);
    send(std::string_view(&c, 1));
    ++chat_column_;
  }
}

void DoorKit::chat() {
  ensure_started();
  // A second call while the chat is open would save the chat itself as the screen to go back to.
  if (chatting_ || exiting_ || !console_) return;
  chatting_ = true;
  const int64_t began = clock_.millis();
  log_.write(clock_.now(), "chat with the sysop");
  ScreenBuffer before;
  save_screen(before);
  if (hooks.before_chat) hooks.before_chat();
  clear_screen();
  const uint8_t user = chat_colour("CHATUSERCOLOUR", kUserColour);
  const uint8_t sysop = chat_colour("CHATSYSOPCOLOUR", kSysopColour);
  set_attrib(sysop);
  chat_speaker_ = sysop;
  chat_column_ = 0;
  send("The sysop would like a word with you.\r\n\r\n");
  last_status_ms_ = -1;
  draw_status_line();
  while (true) {
    check_carrier();
    collect_input();
    while (auto key = next_byte()) chat_key(*key, user);
    // Checked before the console's keys are read, so keys that still arrive from a closed console
    // are shown before the chat ends.
    bool done = !console_->carrier();
    while (auto key = console_->receive()) {
      if (*key == 27) {
        done = true;
        break;
      }
      chat_key(*key, sysop);
    }
    if (done) break;
    flush_line();
    // Only the console's descriptor is watched, so the limit bounds how long a caller's key waits
    // to be seen.
    clock_.wait_for_input(console_->wait_fd(), kChatPollMs);
  }
  if (hooks.after_chat) hooks.after_chat();
  restore_screen(before);
  // The caller's time and idleness stand as they were when the sysop broke in.
  start_ms_ += clock_.millis() - began;
  note_key();
  chatting_ = false;
  last_status_ms_ = -1;
  draw_status_line();
}

}  // namespace kit
