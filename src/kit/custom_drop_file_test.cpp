/*
 * Exercises the sysop-defined drop-file layout by handing line types and file text straight to the
 * parser, with no file on disk. Each case starts from a DoorSession, parses into it, and compares
 * the fields or the error message. Together the tests cover the starting values, the line types,
 * the ways of giving time, port and speed, and the promise that a failed parse leaves the session
 * alone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/drop_file.h"

namespace kit {
namespace {

using ::testing::HasSubstr;

// The text is passed in directly; the custom file's name only fills the option and is not opened
// here.
DropFileResult read_custom(const std::vector<std::string>& types, const std::string& text,
                           DoorSession& s, bool use_handle = false) {
  DropFileOptions options;
  options.custom_file = "MYDROP.TXT";
  options.custom_lines = types;
  options.use_handle = use_handle;
  return parse_custom_file(text, s, options);
}

TEST(CustomDropFile, StartingValuesWhenTheFileSaysNothing) {
  DoorSession s;
  // Every value set here differs from the parser's starting value, so the checks below prove that
  // it overwrites them.
  s.screen_lines = 40;
  s.minutes_left = 60;
  s.ansi_on = false;
  s.rip_on = s.avatar_on = true;
  const DropFileResult r = read_custom({}, "", s);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(s.caller_name, "Unknown User");
  EXPECT_EQ(s.caller_location, "Unknown Location");
  EXPECT_TRUE(s.ansi_on);
  EXPECT_FALSE(s.rip_on || s.avatar_on);
  EXPECT_EQ(s.screen_lines, 23);
  EXPECT_EQ(s.minutes_left, 0);
  EXPECT_EQ(s.connect_speed, 38400);  // no ModemBPS: a remote caller
}

TEST(CustomDropFile, EveryLineType) {
  // Types and text lines pair up by position, 20 of each, so adding one to either list means
  // adding its partner to the other. The Ignore at each end shows that a skipped line still takes
  // up its place.
  const std::vector<std::string> types = {
      "Ignore",       "ComPort",  "ModemBPS", "UserFirstName", "UserLastName",   "Alias",
      "MinutesLeft",  "ANSI",     "AVATAR",   "PagePausing",   "ScreenClearing", "RIP",
      "ScreenLength", "Security", "City",     "Node",          "SysopFirstName", "SysopLastName",
      "SystemName",   "Ignore"};
  const std::string text =
      "anything at all\n3\n57600\njANE\nvan DOE\nRainwalker\n45\nno\nYes\nfalse\n"
      "0\ntrue\n43\n110\nLyon\n7\nNIGHT\nowl\nThe Rainy City\nlast\n";
  DoorSession s;
  const DropFileResult r = read_custom(types, text, s);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(s.serial_port, 2);  // ComPort 3 is counted from 1
  EXPECT_EQ(s.connect_speed, 57600);
  // Each word is capitalised and the two lines are joined with a blank.
  EXPECT_EQ(s.caller_name, "Jane Van Doe");
  EXPECT_EQ(s.minutes_left, 45);
  EXPECT_FALSE(s.ansi_on);
  EXPECT_TRUE(s.avatar_on);
  EXPECT_FALSE(s.page_pausing);
  EXPECT_FALSE(s.screen_clearing);
  EXPECT_TRUE(s.rip_on);
  EXPECT_EQ(s.screen_lines, 43);
  EXPECT_EQ(s.security_level, 110);
  EXPECT_EQ(s.caller_location, "Lyon");
  EXPECT_EQ(r.node, 7);
  EXPECT_EQ(s.sysop_name, "Night Owl");
  EXPECT_EQ(s.board_name, "The Rainy City");

  // The same bytes again with use_handle set: the Alias line, unused in the first run, now
  // replaces the joined name.
  DoorSession by_handle;
  ASSERT_TRUE(read_custom(types, text, by_handle, true).ok);
  EXPECT_EQ(by_handle.caller_name, "Rainwalker");
}

TEST(CustomDropFile, NameSysopPortAndLineVariants) {
  struct Case {
    std::vector<std::string> types;
    std::string text;
    std::string name;
    int minutes;
    int32_t speed;
    int port;
    std::string sysop;
  };
  // Covers the types the previous test leaves out. 1:30 is 90 minutes even under HoursLeft, 0:45
  // is 45 under MinutesLeft, and 2730 seconds round down to 45. 600000 minutes are cut to 32767. A
  // speed of 0 marks a local caller, whether it comes from ModemBPS 0, ComPort 0 or LocalMode,
  // which wins over the 19200 beside it; 38400 is what a remote caller gets when no speed is
  // given.
  const Case cases[] = {
      {{"UserName", "HoursLeft"}, "o'NEIL smith\n2\n", "O'neil Smith", 120, 38400, 0, ""},
      {{"UserName", "HoursLeft"}, "x\n1:30\n", "X", 90, 38400, 0, ""},
      {{"UserName", "SecondsLeft"}, "x\n2730\n", "X", 45, 38400, 0, ""},
      {{"UserName", "MinutesLeft"}, "x\n0:45\n", "X", 45, 38400, 0, ""},
      {{"UserName", "MinutesLeft"}, "x\n600000\n", "X", 32767, 38400, 0, ""},
      {{"UserName", "ModemBPS"}, "x\n0\n", "X", 0, 0, 0, ""},
      {{"UserName", "LocalMode", "ModemBPS"}, "x\nY\n19200\n", "X", 0, 0, 0, ""},
      {{"UserName", "ComPort"}, "x\n0\n", "X", 0, 0, 0, ""},
      {{"UserName", "FossilPort"}, "x\n1\n", "X", 0, 38400, 1, ""},
      {{"UserFirstName", "UserLastName"}, "jane\n\n", "Jane", 0, 38400, 0, ""},
      {{"UserName", "SysopName"}, "x\nNIGHT OWL\n", "X", 0, 38400, 0, "Night Owl"},
  };
  for (const Case& c : cases) {
    DoorSession s;
    const DropFileResult r = read_custom(c.types, c.text, s);
    ASSERT_TRUE(r.ok) << c.text << r.message;
    EXPECT_EQ(s.caller_name, c.name) << c.text;
    EXPECT_EQ(s.minutes_left, c.minutes) << c.text;
    EXPECT_EQ(s.connect_speed, c.speed) << c.text;
    EXPECT_EQ(s.serial_port, c.port) << c.text;
    EXPECT_EQ(s.sysop_name, c.sysop) << c.text;
  }
}

TEST(CustomDropFile, FaultsNameTheLine) {
  struct Case {
    std::vector<std::string> types;
    std::string text;
    std::string message;
  };
  // Blanks alone count as an empty name, minute 75 is over 59, and node 40000 is over the limit of
  // 32767. Lines are counted from 1.
  const Case cases[] = {
      {{"UserName", "Shoesize"}, "x\n42\n", "line 2: CustomFileLine \"Shoesize\" is no line type"},
      {{"UserName"}, "  \n", "line 1: the caller's name is empty"},
      {{"UserName"}, "Ja\x01ne\n", "line 1: the line holds control bytes"},
      {{"Ignore", "MinutesLeft"}, "x\nsoon\n", "line 2: the time left is not a number"},
      {{"Ignore", "HoursLeft"}, "x\n1:75\n", "line 2: the time \"1:75\" is not H:MM"},
      {{"Ignore", "Node"}, "x\n40000\n", "line 2: the node number 40000 is impossible"},
  };
  for (const Case& c : cases) {
    DoorSession s;
    s.caller_name = "before";
    const DropFileResult r = read_custom(c.types, c.text, s);
    EXPECT_FALSE(r.ok) << c.text;
    // Compared as a part of the message, so other text may surround it.
    EXPECT_THAT(r.message, HasSubstr(c.message));
    EXPECT_EQ(s.caller_name, "before");
  }
}

}  // namespace
}  // namespace kit
