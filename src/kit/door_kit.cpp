#include "kit/door_kit.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "kit/markup.h"
#include "kit/text_format.h"

namespace kit {
namespace {

// printf formats into this many bytes, its last for the NUL.
constexpr std::size_t kPrintfBuffer = 512;
// printf's text and the codes of its colours: every colour takes two bytes of the text
// at least, so this holds all of them.
constexpr std::size_t kMostPrintfLine =
    kPrintfBuffer + (kPrintfBuffer / 2 + 1) * kMostAnsiAttributeCodes;

}  // namespace

DoorKit::DoorKit(Clock& clock) : clock_(clock) {}

DoorKit::~DoorKit() {
  if (connection_) {
    flush_line();
    connection_->restore();
  }
  if (console_) console_->restore();
}

void DoorKit::use_connection(std::unique_ptr<Connection> connection) {
  connection_ = std::move(connection);
}

void DoorKit::use_sysop_console(std::unique_ptr<Connection> console) {
  console_ = std::move(console);
}

void DoorKit::ensure_started() {
  if (!started_) init();
}

Connection& DoorKit::connection() {
  ensure_started();
  return *connection_;
}

void DoorKit::to_line(std::string_view bytes) {
  if (gathering_ == 0) {
    connection_->send(bytes);
    return;
  }
  held_.append(bytes);
  if (held_.size() >= kMostHeld) flush_line();
}

void DoorKit::flush_line() {
  if (held_.empty()) return;
  connection_->send(held_);
  held_.clear();
}

void DoorKit::send(std::string_view bytes) {
  to_line(bytes);
  screen_.feed(bytes);
  if (console_) mirror(bytes);
}

std::size_t DoorKit::write_attribute_codes(uint8_t attribute, char* codes) {
  std::size_t length = 0;
  if (session.avatar_on) {
    if (last_sent_attribute_ != attribute) {
      codes[0] = '\x16';
      codes[1] = '\x01';
      codes[2] = static_cast<char>(attribute);
      length = 3;
    }
  } else if (session.ansi_on) {
    length = write_ansi_attribute_codes(last_sent_attribute_, attribute, codes);
  }
  last_sent_attribute_ = attribute;
  screen_.set_attribute(attribute);
  if (console_) mirror_attribute(attribute);
  return length;
}

void DoorKit::send_attribute(uint8_t attribute) {
  char codes[kMostAnsiAttributeCodes];
  const std::size_t length = write_attribute_codes(attribute, codes);
  if (length > 0) to_line(std::string_view(codes, length));
}

void DoorKit::printf(const char* format, ...) {
  ensure_started();
  char buffer[kPrintfBuffer];
  std::string_view text;
  if (std::strchr(format, '%') == nullptr) {
    // Nothing to format: the text is the format, cut where the buffer would cut it.
    text = std::string_view(format);
    text = text.substr(0, std::min(text.size(), sizeof buffer - 1));
  } else {
    va_list args;
    va_start(args, format);
    text = std::string_view(buffer, format_text(buffer, sizeof buffer, format, args));
    va_end(args);
  }
  const OutputBatch one_write(*this);
  // The caller's bytes are put together here and go to the line in one piece; the
  // local screen and the sysop's mirror take each run and colour as it comes.
  char line[kMostPrintfLine];
  std::size_t length = 0;
  const auto room_for = [&](std::size_t more) {
    if (length + more > sizeof line) {
      to_line(std::string_view(line, length));
      length = 0;
    }
  };
  // Text without markup is one run of the walk.
  walk_markup(
      text,
      [&](std::string_view run) {
        room_for(run.size());
        std::memcpy(line + length, run.data(), run.size());
        length += run.size();
        screen_.feed(run);
        if (console_) mirror(run);
      },
      [&](uint8_t attribute) {
        room_for(kMostAnsiAttributeCodes);
        length += write_attribute_codes(attribute, line + length);
      });
  to_line(std::string_view(line, length));
}

void DoorKit::set_attrib(uint8_t attribute) {
  ensure_started();
  send_attribute(attribute);
}

void DoorKit::clear_screen() {
  ensure_started();
  if (!session.screen_clearing) return;
  if (session.rip_on) to_line("!|*");
  // The form feed clears BBS terminals; ANSI callers also get the ANSI erase, which
  // every ANSI terminal understands (a form feed alone only moves some of them down).
  to_line(session.ansi_on && !session.avatar_on ? "\x0c\x1b[2J\x1b[H" : "\x0c");
  uint8_t attribute = screen_.attribute();
  screen_.clear();
  if (console_) console_->send("\x1b[2J\x1b[H");
  last_sent_attribute_ = -1;
  console_attribute_ = -1;
  send_attribute(attribute);
}

void DoorKit::send_raw(std::string_view sequence) {
  ensure_started();
  // Not shown on the sysop's console: a terminal query sent there would be answered
  // there, and the answer read as the sysop's keys.
  to_line(sequence);
  screen_.feed(sequence);
}

void DoorKit::note_key() {
  last_key_ms_ = clock_.millis();
  inactivity_warned_ = false;
}

int DoorKit::get_key(bool wait) {
  const int key = next_key(wait);
  if (key == 27) skip_key_sequence();
  return key;
}

int DoorKit::next_key(bool wait, const IdleWork* idle) {
  ensure_started();
  while (true) {
    kernel();
    if (auto byte = next_byte()) {
      note_key();
      return *byte;
    }
    // While the door is ending nothing more will arrive to wait for.
    if (!wait || exiting_) return 0;
    if (idle != nullptr && (*idle)()) return kIdleEnded;
    flush_line();
    clock_.wait_for_input(connection_->wait_fd(), 1000);
  }
}

std::optional<unsigned char> DoorKit::key_within(int ms) {
  const int64_t until = clock_.millis() + ms;
  while (true) {
    kernel();
    if (auto byte = next_byte()) return byte;
    const int64_t left = until - clock_.millis();
    if (left <= 0 || exiting_) return std::nullopt;
    flush_line();
    clock_.wait_for_input(connection_->wait_fd(), static_cast<int>(left));
  }
}

void DoorKit::skip_key_sequence() {
  // Cursor and function keys arrive as ESC [ ... final or ESC O x, all at once. They
  // are one key that no question asks for: their letters must neither pick an answer
  // nor be left for the next question.
  auto next = key_within(kKeySequenceMs);
  if (!next) return;
  if (*next == 'O') {
    key_within(kKeySequenceMs);
  } else if (*next == '[') {
    while (auto byte = key_within(kKeySequenceMs)) {
      if (*byte >= 0x40 && *byte <= 0x7e) break;
    }
  } else {
    keys_.push_front(*next);  // ESC on its own, then an ordinary key
  }
}

char DoorKit::get_answer(std::string_view set) {
  return get_answer(set, IdleWork{});
}

char DoorKit::get_answer(std::string_view set, const IdleWork& idle) {
  while (true) {
    const int key = next_key(true, idle ? &idle : nullptr);
    if (key == kIdleEnded) return '\0';
    if (key == 27) skip_key_sequence();
    for (char c : set) {
      auto upper = [](int k) { return (k >= 'a' && k <= 'z') ? k - 32 : k; };
      if (upper(static_cast<unsigned char>(c)) == upper(key)) return c;
    }
  }
}

std::string DoorKit::input_str(int length, unsigned char lowest, unsigned char highest) {
  std::string text;
  while (true) {
    int key = get_key(true);
    if (key == '\r' || key == '\n') break;
    if (key == 8 || key == 127) {
      if (!text.empty()) {
        text.pop_back();
        send("\b \b");
      }
      continue;
    }
    if (key >= lowest && key <= highest && static_cast<int>(text.size()) < length) {
      text.push_back(static_cast<char>(key));
      send(std::string_view(&text.back(), 1));
    }
  }
  send("\r\n");
  return text;
}

bool DoorKit::save_screen(ScreenBuffer& buffer) {
  ensure_started();
  screen_.save(buffer);
  return true;
}

void DoorKit::restore_screen(const ScreenBuffer& buffer) {
  ensure_started();
  screen_.load(buffer);
  if (session.avatar_on) {
    to_line(render_avatar(buffer));
  } else if (session.ansi_on) {
    to_line(render_ansi(buffer));
  } else {
    to_line(render_plain(buffer));
  }
  last_sent_attribute_ = buffer.attr;
  if (console_) console_->send(render_ansi(buffer));
  console_attribute_ = buffer.attr;
}

void DoorKit::exit(int errorlevel, bool hang_up, ExitReason reason) {
  if (exiting_) throw DoorExit{errorlevel};
  exiting_ = true;
  if (hooks.before_exit) hooks.before_exit();
  static constexpr const char* kWhy[] = {
      "normal exit",        "carrier lost",        "time limit reached", "inactivity timeout",
      "ended by the sysop", "no door information", "refused to start",   "file error"};
  if (settings.log_exit) {
    log_.write(clock_.now(), std::string("exit (") + kWhy[static_cast<int>(reason)] +
                                 "), errorlevel " + std::to_string(errorlevel));
  }
  if (connection_) {
    flush_line();
    if (hang_up) connection_->hang_up();
    connection_->restore();
  }
  if (console_) console_->restore();
  throw DoorExit{errorlevel};
}

}  // namespace kit
