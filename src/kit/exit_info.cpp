// EXITINFO.BBS: the binary record a BBS of the RemoteAccess family writes for a door.
// Little-endian numbers and Pascal strings (a length byte, then the characters).
#include <cstdint>

#include "kit/drop_file.h"
#include "kit/drop_text.h"

namespace kit {
namespace {

// Offsets in the record. It opens with the line speed (a word), the system record
// (168 bytes) and the time log (71 bytes); the caller's user record follows.
constexpr std::size_t kBaud = 0;
constexpr std::size_t kUser = 241;
constexpr std::size_t kName = kUser + 0;       // String[35]
constexpr std::size_t kLocation = kUser + 36;  // String[25]
constexpr std::size_t kHandle = kUser + 266;   // String[35]
constexpr std::size_t kAttribute = kUser + 434;
constexpr std::size_t kAttribute2 = kUser + 435;
constexpr std::size_t kSecurity = kUser + 450;      // word
constexpr std::size_t kScreenLength = kUser + 472;  // word
constexpr std::size_t kBirthDate = kUser + 886;     // String[8]
// After the 1016-byte user record: the event (19 bytes), two mail flags, the login
// time and date, then the minutes the caller may stay.
constexpr std::size_t kTimeLimit = kUser + 1016 + 19 + 2 + 6 + 9;  // word
constexpr std::size_t kLeast = kTimeLimit + 2;

constexpr uint8_t kClearScreen = 0x02;  // Attribute
constexpr uint8_t kMorePrompt = 0x04;
constexpr uint8_t kAnsi = 0x08;
constexpr uint8_t kAvatar = 0x02;  // Attribute2

class Record {
 public:
  explicit Record(std::string_view bytes) : bytes_(bytes) {}
  uint8_t byte(std::size_t at) const { return static_cast<uint8_t>(bytes_[at]); }
  unsigned word(std::size_t at) const {
    return byte(at) | static_cast<unsigned>(byte(at + 1)) << 8;
  }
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

}  // namespace

DropFileResult parse_exitinfo_bbs(std::string_view bytes, DoorSession& session,
                                  const DropFileOptions& options) {
  DropText faults("");  // keeps the first fault, its "line" the byte offset
  DoorSession s = session;
  if (bytes.size() < kLeast) {
    DropFileResult r;
    r.message = "the record has " + std::to_string(bytes.size()) + " bytes, at least " +
                std::to_string(kLeast) + " are needed";
    return r;
  }
  const Record rec(bytes);
  const std::string name = rec.text(kName, 35, faults);
  const std::string handle = rec.text(kHandle, 35, faults);
  s.caller_name = (options.use_handle && !handle.empty()) || name.empty() ? handle : name;
  if (s.caller_name.empty() && !faults.failed())
    faults.fail(static_cast<int>(kName), "the caller's name is empty");
  s.caller_location = rec.text(kLocation, 25, faults);
  const unsigned baud = rec.word(kBaud);
  set_line(s, baud == 0, static_cast<long>(baud), 0);
  const uint8_t attribute = rec.byte(kAttribute);
  s.screen_clearing = (attribute & kClearScreen) != 0;
  s.page_pausing = (attribute & kMorePrompt) != 0;
  s.ansi_on = (attribute & kAnsi) != 0;
  s.avatar_on = (rec.byte(kAttribute2) & kAvatar) != 0;
  s.rip_on = false;
  s.security_level = static_cast<int32_t>(rec.word(kSecurity));
  const unsigned lines = rec.word(kScreenLength);
  if (lines > 255) {
    faults.fail(static_cast<int>(kScreenLength),
                "a screen length of " + std::to_string(lines) + " is impossible");
  } else if (lines > 0) {
    s.screen_lines = static_cast<int16_t>(lines);
  }
  s.caller_birth_date = birth_date(rec.text(kBirthDate, 8, faults));
  s.minutes_left = clamped_minutes(static_cast<long>(rec.word(kTimeLimit)));
  DropFileResult r = finish(faults, session, s, 0);
  if (!r.ok) r.message = "byte " + r.message.substr(5);  // an offset, not a line
  return r;
}

}  // namespace kit
