// The kit's periodic work: collecting keys, watching carrier (and the hang-up
// signals), the caller's time and inactivity, and keeping the status line current.
#include <algorithm>
#include <cstdio>

#include "kit/door_kit.h"
#include "kit/signals.h"
#include "kit/status_line.h"

namespace kit {
namespace {

constexpr int kInactivityWarningSeconds = 30;
// The marks at which the caller is told how much time is left, as BBSes warn.
constexpr int kWarningMinutes[] = {5, 3, 2, 1};

}  // namespace

void DoorKit::collect_input() {
  bool received = false;
  const int64_t now = clock_.millis();
  while (auto byte = connection_->receive()) {
    received = true;
    // A telnet or terminal Enter may arrive as CR LF or CR NUL: one key. An LF typed
    // later on its own is a key of its own.
    const bool ends_enter = *byte == '\n' || *byte == '\0';
    if (ends_enter && cr_at_ms_ >= 0 && now - cr_at_ms_ <= kLineEndMs) {
      cr_at_ms_ = -1;
      continue;
    }
    cr_at_ms_ = *byte == '\r' ? now : -1;
    keys_.push_back(*byte);
  }
  // Typing ahead while the game is busy is activity too, even before the keys are read.
  if (received) note_key();
}

std::optional<unsigned char> DoorKit::next_byte() {
  if (keys_.empty()) return std::nullopt;
  if (carrier_lost_ms_ >= 0) carrier_lost_ms_ = clock_.millis();
  unsigned char c = keys_.front();
  keys_.pop_front();
  return c;
}

void DoorKit::clear_keybuffer() {
  ensure_started();
  collect_input();
  keys_.clear();
}

void DoorKit::warn(const char* text) {
  uint8_t attribute = screen_.attribute();
  printf("%s", text);
  set_attrib(attribute);
}

void DoorKit::check_carrier() {
  if (const int number = pending_end_signal(); number != 0) {
    log_.write(clock_.now(), "signal " + std::to_string(number) + " received");
    leave(kErrorlevelCarrierLost, ExitReason::CarrierLost);
  }
  if (connection_->carrier()) return;
  // Keys that arrived before the line dropped are still the caller's to use, as long as
  // the door goes on taking them.
  const int64_t now = clock_.millis();
  if (carrier_lost_ms_ < 0) carrier_lost_ms_ = now;
  if (keys_.empty() || now - carrier_lost_ms_ >= kKeptKeysMs) {
    leave(kErrorlevelCarrierLost, ExitReason::CarrierLost);
  }
}

void DoorKit::check_time_limit(int64_t now) {
  const int elapsed_minutes = static_cast<int>((now - start_ms_) / 60000);
  session.minutes_left =
      static_cast<int16_t>(std::clamp(start_minutes_ - elapsed_minutes, -1, 32767));
  if (session.minutes_left <= 0) {
    warn("\a\n\r`bright red`Your time is up for this call.  Returning to the BBS...\n\r");
    leave(kErrorlevelTimeUp, ExitReason::TimeUp);
  }
  // A tick late enough to skip a mark (the door was busy) still warns, once, for the
  // lowest mark passed; time the sysop gives back makes the marks count again.
  int mark = 0;
  for (const int minutes : kWarningMinutes) {
    if (session.minutes_left <= minutes) mark = minutes;
  }
  if (time_warned_at_ >= 0 && session.minutes_left > time_warned_at_) time_warned_at_ = -1;
  if (mark != 0 && (time_warned_at_ < 0 || mark < time_warned_at_)) {
    time_warned_at_ = mark;
    char line[96];
    std::snprintf(line, sizeof line,
                  "\a\n\r`bright yellow`Warning: only %d minute%s left in this call.\n\r",
                  session.minutes_left, session.minutes_left == 1 ? "" : "s");
    warn(line);
  }
}

void DoorKit::give_time(int minutes) {
  const int elapsed_minutes = static_cast<int>((clock_.millis() - start_ms_) / 60000);
  const int left = std::clamp(session.minutes_left + minutes, 0, 32767);
  start_minutes_ = left + elapsed_minutes;
  session.minutes_left = static_cast<int16_t>(left);
}

void DoorKit::check_inactivity(int64_t now) {
  if (holding_inactivity_ > 0) return;
  const int timeout = times.inactivity_seconds;
  const int64_t idle = (now - last_key_ms_) / 1000;
  if (idle >= timeout) {
    warn("\a\n\r`bright red`No key pressed for too long.  Returning to the BBS...\n\r");
    leave(kErrorlevelInactivity, ExitReason::Inactivity);
  }
  const int warn_at =
      timeout > 2 * kInactivityWarningSeconds ? timeout - kInactivityWarningSeconds : timeout / 2;
  if (idle >= warn_at && !inactivity_warned_) {
    inactivity_warned_ = true;
    warn("\a\n\r`bright yellow`Are you still there?  Press a key, or the call will end soon.\n\r");
  }
}

void DoorKit::draw_status_line() {
  Connection* screen = console_                  ? console_.get()
                       : connection_->is_local() ? connection_.get()
                                                 : nullptr;
  if (screen == nullptr) return;
  const int64_t now = clock_.millis();
  if (last_status_ms_ >= 0 && now - last_status_ms_ < 1000) return;
  last_status_ms_ = now;
  flush_line();  // the status line is drawn on a screen that shows the caller's output
  screen->status_line(now < help_until_ms_ ? std::string(kSysopKeysHelp)
                                           : status_text(status_style(config.personality), session,
                                                         settings.status_title, chatting_));
}

InactivityHold::InactivityHold(DoorKit& door) : door_(door) {
  if (door_.holding_inactivity_++ == 0) door_.inactivity_held_ms_ = door_.clock_.millis();
}

InactivityHold::~InactivityHold() {
  if (--door_.holding_inactivity_ > 0) return;
  const int64_t now = door_.clock_.millis();
  door_.last_key_ms_ = door_.last_key_ms_ > door_.inactivity_held_ms_
                           ? now
                           : door_.last_key_ms_ + (now - door_.inactivity_held_ms_);
}

void DoorKit::kernel() {
  ensure_started();
  if (exiting_) return;
  flush_line();
  collect_input();
  check_carrier();
  check_sysop_keys();
  const int64_t now = clock_.millis();
  check_time_limit(now);
  check_inactivity(now);
  draw_status_line();
}

}  // namespace kit
