#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "kit/drop_file.h"

namespace kit {
namespace {

using ::testing::HasSubstr;

// An EXITINFO.BBS record, the fields placed at their offsets as the BBS lays them out.
class ExitInfo {
 public:
  ExitInfo() : bytes_(1400, '\0') {}
  ExitInfo& word(std::size_t at, unsigned value) {
    bytes_[at] = static_cast<char>(value & 0xff);
    bytes_[at + 1] = static_cast<char>(value >> 8);
    return *this;
  }
  ExitInfo& byte(std::size_t at, unsigned value) {
    bytes_[at] = static_cast<char>(value);
    return *this;
  }
  ExitInfo& text(std::size_t at, const std::string& value) {
    bytes_[at] = static_cast<char>(value.size());
    bytes_.replace(at + 1, value.size(), value);
    return *this;
  }
  std::string bytes(std::size_t size = 1400) const { return bytes_.substr(0, size); }

 private:
  std::string bytes_;
};

// Where each layout keeps the fields the door reads. RemoteAccess 2.x (2.5x and 2.6x
// keep these offsets): its USERS.BBS record of 1016 bytes at 241, ScreenLength the word
// at 482 of it and BirthDate the String[8] at 896. QuickBBS and RemoteAccess 1.x: the
// 158-byte user record (no handle, no birth date; Attribute2 at 151), which Synchronet's
// EXITINFO.BBS has too. After the user record: the event (19 bytes), two flags, the
// login time and date, then the time limit.
struct Layout {
  const char* name;
  std::size_t size;  // as the BBS writes the file
  std::size_t location, handle, attribute, attribute2, security, screen_length, birth_date,
      time_limit;
};
constexpr std::size_t kBaud = 0, kName = 241, kNone = 0;
constexpr Layout kRemoteAccess2{"RemoteAccess 2.x", 1400, 277, 507, 675, 676, 691, 723, 1137, 1293};
constexpr Layout kQuickBbs{
    "QuickBBS / RemoteAccess 1.x", 476, 277, kNone, 360, 392, 373, 389, kNone, 435};
constexpr Layout kSynchronet{"Synchronet", 903, 277, kNone, 360, 392, 373, 389, kNone, 435};
constexpr Layout kLayouts[] = {kRemoteAccess2, kQuickBbs, kSynchronet};

ExitInfo remote_ansi_caller(const Layout& layout = kRemoteAccess2) {
  ExitInfo e;
  e.word(kBaud, 38400)
      .text(kName, "Jane Doe")
      .text(layout.location, "Lyon")
      .byte(layout.attribute, 0x02 | 0x04 | 0x08)
      .word(layout.security, 110)
      .word(layout.screen_length, 25)
      .word(layout.time_limit, 45);
  if (layout.handle != kNone) e.text(layout.handle, "Rainwalker");
  if (layout.birth_date != kNone) e.text(layout.birth_date, "02-07-72");
  return e;
}

TEST(ExitInfoBbs, ReadsTheCallerFromEachLayout) {
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(layout.name);
    ExitInfo e = remote_ansi_caller(layout);
    // What lies between the fields must not be read as one: DownloadsK of RemoteAccess
    // 2.x (the long word at 713) and its CombinedInfo, where the birth date is not.
    e.word(713, 300).text(1127, "11-11-11");
    DoorSession s;
    const DropFileResult r = parse_exitinfo_bbs(e.bytes(layout.size), s);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(s.caller_name, "Jane Doe");
    EXPECT_EQ(s.caller_location, "Lyon");
    EXPECT_EQ(s.connect_speed, 38400);
    EXPECT_TRUE(s.ansi_on && s.terminal_known);
    EXPECT_FALSE(s.avatar_on || s.rip_on);
    EXPECT_TRUE(s.screen_clearing && s.page_pausing);
    EXPECT_EQ(s.security_level, 110);
    EXPECT_EQ(s.screen_lines, 25);
    EXPECT_EQ(s.caller_birth_date, layout.birth_date == kNone ? "" : "02-07-72");
    EXPECT_EQ(s.minutes_left, 45);

    DropFileOptions handle;
    handle.use_handle = true;
    ASSERT_TRUE(parse_exitinfo_bbs(e.bytes(layout.size), s, handle).ok);
    EXPECT_EQ(s.caller_name, layout.handle == kNone ? "Jane Doe" : "Rainwalker");
  }
}

TEST(ExitInfoBbs, LocalAvatarCallerWithoutPausingOrClearing) {
  for (const Layout& layout : kLayouts) {
    ExitInfo e = remote_ansi_caller(layout);
    e.word(kBaud, 0)
        .byte(layout.attribute, 0)
        .byte(layout.attribute2, 0x02)
        .word(layout.time_limit, 65535);
    DoorSession s;
    ASSERT_TRUE(parse_exitinfo_bbs(e.bytes(layout.size), s).ok) << layout.name;
    EXPECT_EQ(s.connect_speed, 0) << layout.name;
    EXPECT_FALSE(s.ansi_on || s.page_pausing || s.screen_clearing) << layout.name;
    EXPECT_TRUE(s.avatar_on) << layout.name;
    EXPECT_EQ(s.minutes_left, 32767) << layout.name;  // a long time, never wrapped negative
  }
}

TEST(ExitInfoBbs, MalformedRecordsAreRefusedWithTheOffset) {
  struct Case {
    std::string bytes;
    std::string message;
  };
  const Case cases[] = {
      {remote_ansi_caller().bytes(436), "the record has 436 bytes, at least 437 are needed"},
      {remote_ansi_caller().byte(kName, 200).bytes(),
       "byte 241: a text of 200 characters where at most 35 fit"},
      {remote_ansi_caller().text(kName, std::string("\0\0Jane", 6)).bytes(),
       "byte 241: a text holds control bytes"},
      {remote_ansi_caller().text(kName, "   ").text(507, "").bytes(),
       "byte 241: the caller's name is empty"},
      {remote_ansi_caller().word(723, 9000).bytes(),
       "byte 723: a screen length of 9000 is impossible"},
      {remote_ansi_caller(kQuickBbs).word(389, 9000).bytes(476),
       "byte 389: a screen length of 9000 is impossible"},
      {std::string(1400, '\xff'), "byte 241: a text of 255 characters"},
  };
  for (const Case& c : cases) {
    DoorSession s;
    s.caller_name = "before";
    const DropFileResult r = parse_exitinfo_bbs(c.bytes, s);
    EXPECT_FALSE(r.ok);
    EXPECT_THAT(r.message, HasSubstr(c.message));
    EXPECT_EQ(s.caller_name, "before");
  }
}

}  // namespace
}  // namespace kit
