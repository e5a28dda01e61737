// EXITINFO.BBS: the binary record a BBS of the RemoteAccess family writes for a door.
// Little-endian numbers and Pascal strings (a length byte, then the characters).
// Two layouts are in use, told apart by their size: RemoteAccess 2.x (whose 1016-byte
// user record 2.5x and 2.6x keep) and the older record with the 158-byte user record of
// QuickBBS and RemoteAccess 1.x, which Synchronet also writes.
#include <cstdint>

#include "kit/coding.h"
#include "kit/drop_file.h"
#include "kit/drop_text.h"

namespace kit {
namespace {

// Every layout opens with the line speed (a word), the system record (168 bytes) and
// the time log (71 bytes); the caller's user record follows. After the user record:
// the event (19 bytes), two mail flags, the login time and date, then the minutes the
// caller may stay (a word).
constexpr std::size_t kBaud = 0;
constexpr std::size_t kUser = 241;
constexpr std::size_t kNone = 0;  // a field the layout does not have
constexpr std::size_t kAfterUserToTimeLimit = 19 + 2 + 6 + 9;

struct Layout {
  std::size_t user_size;
  // Offsets within the user record.
  std::size_t location;  // String[25]
  std::size_t handle;    // String[35]
  std::size_t attribute;
  std::size_t attribute2;
  std::size_t security;       // word
  std::size_t screen_length;  // word
  std::size_t birth_date;     // String[8]
  std::size_t time_limit() const { return kUser + user_size + kAfterUserToTimeLimit; }
  std::size_t least() const { return time_limit() + 2; }
};

// Biggest first: a file is read by the first layout it is long enough for.
constexpr Layout kRemoteAccess2{1016, 36, 266, 434, 435, 450, 482, 896};
constexpr Layout kQuickBbs{158, 36, kNone, 119, 151, 132, 148, kNone};
constexpr const Layout* kLayouts[] = {&kRemoteAccess2, &kQuickBbs};

constexpr uint8_t kClearScreen = 0x02;  // Attribute
constexpr uint8_t kMorePrompt = 0x04;
constexpr uint8_t kAnsi = 0x08;
constexpr uint8_t kAvatar = 0x02;  // Attribute2

class Record {
 public:
  explicit Record(std::string_view bytes) : bytes_(bytes) {}
  uint8_t byte(std::size_t at) const { return static_cast<uint8_t>(bytes_[at]); }
  unsigned word(std::size_t at) const { return get_le<uint16_t>(bytes_.data() + at); }
  // A Pascal string of at most most characters; a fault when its length or its bytes
  // cannot be a name.
  std::string text(std::size_t at, std::size_t most, DropText& faults) const {
    const std::size_t length = byte(at);
    if (length > most) {
      faults.fail(static_cast<int>(at), "a text of " + std::to_string(length) +
                                            " characters where at most " + std::to_string(most) +
                                            " fit");
      return {};
    }
    std::string out(bytes_.substr(at + 1, length));
    if (has_control_byte(out)) faults.fail(static_cast<int>(at), "a text holds control bytes");
    while (!out.empty() && out.back() == ' ') out.pop_back();
    while (!out.empty() && out.front() == ' ') out.erase(out.begin());
    return out;
  }

 private:
  std::string_view bytes_;
};

const Layout* layout_for(std::size_t size) {
  for (const Layout* layout : kLayouts) {
    if (size >= layout->least()) return layout;
  }
  return nullptr;
}

}  // namespace

DropFileResult parse_exitinfo_bbs(std::string_view bytes, DoorSession& session,
                                  const DropFileOptions& options) {
  const Layout* layout = layout_for(bytes.size());
  if (layout == nullptr) {
    DropFileResult r;
    r.message = "the record has " + std::to_string(bytes.size()) + " bytes, at least " +
                std::to_string(kQuickBbs.least()) + " are needed";
    return r;
  }
  DropText faults("");  // keeps the first fault, its "line" the byte offset
  DoorSession s = session;
  const Record rec(bytes);
  const std::string name = rec.text(kUser, 35, faults);
  const std::string handle =
      layout->handle == kNone ? std::string() : rec.text(kUser + layout->handle, 35, faults);
  s.caller_name = (options.use_handle && !handle.empty()) || name.empty() ? handle : name;
  if (s.caller_name.empty() && !faults.failed())
    faults.fail(static_cast<int>(kUser), "the caller's name is empty");
  s.caller_location = rec.text(kUser + layout->location, 25, faults);
  const unsigned baud = rec.word(kBaud);
  set_line(s, baud == 0, static_cast<long>(baud), 0);
  const uint8_t attribute = rec.byte(kUser + layout->attribute);
  s.screen_clearing = (attribute & kClearScreen) != 0;
  s.page_pausing = (attribute & kMorePrompt) != 0;
  s.ansi_on = (attribute & kAnsi) != 0;
  s.avatar_on = (rec.byte(kUser + layout->attribute2) & kAvatar) != 0;
  s.rip_on = false;
  s.terminal_known = true;
  s.security_level = static_cast<int32_t>(rec.word(kUser + layout->security));
  const std::size_t screen_length = kUser + layout->screen_length;
  const unsigned lines = rec.word(screen_length);
  if (lines > 255) {
    faults.fail(static_cast<int>(screen_length),
                "a screen length of " + std::to_string(lines) + " is impossible");
  } else if (lines > 0) {
    s.screen_lines = static_cast<int16_t>(lines);
  }
  if (layout->birth_date != kNone)
    s.caller_birth_date = birth_date(rec.text(kUser + layout->birth_date, 8, faults));
  s.minutes_left = clamped_minutes(static_cast<long>(rec.word(layout->time_limit())));
  DropFileResult r = finish(faults, session, s, 0);
  if (!r.ok) r.message = "byte " + r.message.substr(5);  // an offset, not a line
  return r;
}

}  // namespace kit
