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

constexpr std::size_t kBaud = 0, kName = 241, kLocation = 277, kHandle = 507, kAttribute = 675,
                      kAttribute2 = 676, kSecurity = 691, kScreenLength = 713, kBirthDate = 1127,
                      kTimeLimit = 1293;

ExitInfo remote_ansi_caller() {
  ExitInfo e;
  e.word(kBaud, 38400)
      .text(kName, "Jane Doe")
      .text(kLocation, "Lyon")
      .text(kHandle, "Rainwalker")
      .byte(kAttribute, 0x02 | 0x04 | 0x08)
      .word(kSecurity, 110)
      .word(kScreenLength, 25)
      .text(kBirthDate, "02-07-72")
      .word(kTimeLimit, 45);
  return e;
}

TEST(ExitInfoBbs, ReadsTheCallerFromTheRecord) {
  DoorSession s;
  const DropFileResult r = parse_exitinfo_bbs(remote_ansi_caller().bytes(), s);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(s.caller_name, "Jane Doe");
  EXPECT_EQ(s.caller_location, "Lyon");
  EXPECT_EQ(s.connect_speed, 38400);
  EXPECT_TRUE(s.ansi_on);
  EXPECT_FALSE(s.avatar_on || s.rip_on);
  EXPECT_TRUE(s.screen_clearing && s.page_pausing);
  EXPECT_EQ(s.security_level, 110);
  EXPECT_EQ(s.screen_lines, 25);
  EXPECT_EQ(s.caller_birth_date, "02-07-72");
  EXPECT_EQ(s.minutes_left, 45);

  DropFileOptions handle;
  handle.use_handle = true;
  ASSERT_TRUE(parse_exitinfo_bbs(remote_ansi_caller().bytes(), s, handle).ok);
  EXPECT_EQ(s.caller_name, "Rainwalker");
}

TEST(ExitInfoBbs, LocalAvatarCallerWithoutPausingOrClearing) {
  ExitInfo e = remote_ansi_caller();
  e.word(kBaud, 0).byte(kAttribute, 0).byte(kAttribute2, 0x02).word(kTimeLimit, 65535);
  DoorSession s;
  ASSERT_TRUE(parse_exitinfo_bbs(e.bytes(), s).ok);
  EXPECT_EQ(s.connect_speed, 0);
  EXPECT_FALSE(s.ansi_on || s.page_pausing || s.screen_clearing);
  EXPECT_TRUE(s.avatar_on);
  EXPECT_EQ(s.minutes_left, 32767);  // a long time, never wrapped negative
}

TEST(ExitInfoBbs, MalformedRecordsAreRefusedWithTheOffset) {
  struct Case {
    std::string bytes;
    std::string message;
  };
  const Case cases[] = {
      {remote_ansi_caller().bytes(1000), "the record has 1000 bytes, at least 1295 are needed"},
      {remote_ansi_caller().byte(kName, 200).bytes(),
       "byte 241: a text of 200 characters where at most 35 fit"},
      {remote_ansi_caller().text(kName, std::string("\0\0Jane", 6)).bytes(),
       "byte 241: a text holds control bytes"},
      {remote_ansi_caller().text(kName, "   ").text(kHandle, "").bytes(),
       "byte 241: the caller's name is empty"},
      {remote_ansi_caller().word(kScreenLength, 9000).bytes(),
       "byte 713: a screen length of 9000 is impossible"},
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
