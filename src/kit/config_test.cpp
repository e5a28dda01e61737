/*
 * Checks the configuration reader from single lines up to whole files. The plain tests feed
 * strings straight to the line splitter and the value parsers, with tables that pair each text
 * with its expected result. The fixture tests write real files into a temporary directory, read
 * them through read_config_file, and then look at two outcomes: the keyword and value pairs the
 * handler received, and the fields set in the shared KitConfig. That config starts at its defaults
 * for each test, but several reads within one test would add up in it.
 */
#include "kit/config.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace kit {
namespace {

using Lines = std::vector<std::pair<std::string, std::string>>;

class ConfigFile : public ::testing::Test {
 protected:
  // The stream is a temporary, so the file is flushed and closed at the end of that statement,
  // before the path is handed to a reader. Binary mode keeps "\r\n" and "\n" exactly as the test
  // spells them.
  std::filesystem::path write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return dir_ / name;
  }

  // Reads text as a configuration file; returns what the handler saw.
  Lines read(const std::string& text) {
    Lines seen;
    // The handler's third argument, the place, is ignored here, so these tests say nothing about
    // line numbers.
    read_config_file(write("NOCTRA01.CFG", text), config,
                     [&](const auto& k, const auto& v, const auto&) { seen.emplace_back(k, v); });
    return seen;
  }

  // Must stay declared before dir_, whose initialiser calls temp_.path(); members are initialised
  // in the order of their declaration.
  TempDir temp_;
  std::filesystem::path dir_ = temp_.path();
  KitConfig config;
};

// A semicolon starts a comment even with no blank before it, so "MOVES;99" is a keyword with an
// empty value. Blanks around the value go, blanks inside it stay, and a carriage return ends the
// line: "Bob\rjunk" gives "Bob".
TEST(ConfigLine, SplitsKeywordAndValue) {
  struct Case {
    std::string line;
    bool non_empty;
    std::string keyword;
    std::string value;
  };
  // 37 characters, five over the limit, so "EXTRA" has to vanish from the keyword without spilling
  // into the value.
  const std::string long_keyword = std::string(32, 'k') + "EXTRA";
  const Case cases[] = {
      {"moves 40", true, "MOVES", "40"},
      {"InactiveExpire 14 ; two weeks", true, "INACTIVEEXPIRE", "14"},
      {"MOVES;99", true, "MOVES", ""},
      {";MOVES 99", false, "", ""},
      {"   \t  ", false, "", ""},
      {"", false, "", ""},
      {" \tSystemName \t The Rainy  City \t \r\n", true, "SYSTEMNAME", "The Rainy  City"},
      {"LocalMode", true, "LOCALMODE", ""},
      {"SysopName Bob\rjunk after the carriage return", true, "SYSOPNAME", "Bob"},
      {long_keyword + " 7", true, std::string(32, 'K'), "7"},
  };
  for (const Case& c : cases) {
    std::string keyword = "unset", value = "unset";
    EXPECT_EQ(split_config_line(c.line, keyword, value), c.non_empty) << c.line;
    // When nothing is left on the line only the return value is checked; what the two output
    // strings then hold is left open.
    if (!c.non_empty) continue;
    EXPECT_EQ(keyword, c.keyword) << c.line;
    EXPECT_EQ(value, c.value) << c.line;
  }
}

// Whatever stands before the first digit is skipped, a minus sign included, so "-5" reads as 5.
// Reading stops at the next non-digit ("abc12x3" gives 12), no digits give 0, and a value too
// large stops at 2147483647.
TEST(ConfigValue, NumbersSkipToTheFirstDigit) {
  const std::pair<std::string, long> cases[] = {
      {"40", 40},
      {"-5", 5},
      {"abc12x3", 12},
      {"", 0},
      {"none", 0},
      {"  300 s", 300},
      {"99999999999999999999", 2147483647},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(config_number(text), expected) << text;
}

// The number has to begin with a decimal digit; letters count only after one. So "F8" loses its F
// and gives 8, while "0x3E8" starts at the 0, stops at the x and gives 0.
TEST(ConfigValue, HexadecimalSkipsLeadingLetters) {
  const std::pair<std::string, unsigned long> cases[] = {
      {"3F8", 0x3F8}, {"2f8", 0x2F8}, {"0x3E8", 0}, {"F8", 8}, {"", 0}, {"h 2E8 ", 0x2E8},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(config_hexadecimal(text), expected) << text;
}

TEST(ConfigValue, TwoTimesAreMinutesAfterMidnight) {
  struct Case {
    std::string text;
    int start;
    int end;
  };
  // 9:00 is 9 * 60 = 540 and 22:30 is 22 * 60 + 30 = 1350. A point or comma separates as well as a
  // colon, and bare hours will do. 24:00 is accepted as 1440, the end of the day, but 25:00 and
  // minute 75 leave -1, as does a missing time.
  const Case cases[] = {
      {"9:00 22:30", 540, 1350}, {"9.15  22,05", 555, 1325}, {"8 17", 480, 1020},
      {"0:00 24:00", 0, 1440},   {"9:00", 540, -1},          {"", -1, -1},
      {"9:75 25:00", -1, -1},    {"nine ten", -1, -1},
  };
  for (const Case& c : cases) {
    PagingHours hours = config_two_times(c.text);
    EXPECT_EQ(hours.start, c.start) << c.text;
    EXPECT_EQ(hours.end, c.end) << c.text;
  }
}

TEST_F(ConfigFile, HandlerSeesEveryNonEmptyLineInUpperCase) {
  Lines seen = read(
      "moves 40\r\n"
      "InactiveExpire 14 ; two weeks\r\n"
      ";MOVES 99\n"
      "\n"
      "MOVES;99\n"
      "SomethingUnknown  to both \n");
  // The comment line and the blank line leave no entry, while "MOVES;99" does, with an empty
  // value. Unknown keywords arrive too, which is how a door gets its own settings.
  const Lines expected = {
      {"MOVES", "40"}, {"INACTIVEEXPIRE", "14"}, {"MOVES", ""}, {"SOMETHINGUNKNOWN", "to both"}};
  EXPECT_EQ(seen, expected);
}

// One file sets a keyword of nearly every kind, so each check below shows which conversion its
// field goes through.
TEST_F(ConfigFile, KitKeywordsAreAppliedByKind) {
  read(
      "Node 7\n"
      "BBSDir /bbs/node7\n"
      "DoorDir /doors/noctra/\n"
      "LogFileName NOCTRA.LOG\n"
      "DisableLogging yes please\n"
      "WednesdayPagingHours 9:00 22:30\n"
      "MaximumDoorTime 45\n"
      "SysopName " +
      std::string(50, 's') +
      "\n"
      "SystemName The Rainy City\n"
      "SwappingDisable\nSwappingDir /tmp\nSwappingNoEMS\n"
      "LockedBPS 115200\nSerialPort 1\n"
      "CustomFileName MYDOOR.TXT\nCustomFileLine UserName\nCustomFileLine MinutesLeft\n"
      "InactivityTimeout -5\n"
      "PageDuration 20\n"
      "ChatUserColour bright yellow on blue\n"
      "Personality Standard\nNoFossil\nPortAddress 3F8\nPortIRQ 4\n"
      "ReceiveBuffer 2048\nTransmitBuffer 1024\nLocalMode\nNoFIFO\nFIFOTriggerSize 14\n"
      "DropFile door.sys\nTelnet No\n");
  EXPECT_EQ(config.node, 7);
  EXPECT_EQ(config.bbs_dir, "/bbs/node7");
  EXPECT_EQ(config.door_dir, "/doors/noctra/");
  EXPECT_EQ(config.log_file_name, "NOCTRA.LOG");
  // DisableLogging was given "yes please", while LocalMode and NoFIFO below have no value at all;
  // all of them end up true.
  EXPECT_TRUE(config.disable_logging);
  // Index 3 is Wednesday because the array starts with Sunday. Tuesday, at index 2, must keep its
  // -1.
  EXPECT_EQ(config.paging_hours[3].start, 540);
  EXPECT_EQ(config.paging_hours[3].end, 1350);
  EXPECT_EQ(config.paging_hours[2].start, -1);
  EXPECT_EQ(config.maximum_door_time, 45);
  // 50 characters were written and 39 are kept.
  EXPECT_EQ(config.sysop_name, std::string(39, 's'));
  EXPECT_EQ(config.system_name, "The Rainy City");
  EXPECT_TRUE(config.swapping_disable && config.swapping_no_ems);
  EXPECT_EQ(config.swapping_dir, "/tmp");
  EXPECT_EQ(config.locked_bps, 115200);
  EXPECT_EQ(config.serial_port, 1);
  EXPECT_EQ(config.custom_file_name, "MYDOOR.TXT");
  EXPECT_EQ(config.custom_file_lines, (std::vector<std::string>{"UserName", "MinutesLeft"}));
  // The file says -5; the number parser skips the sign.
  EXPECT_EQ(config.inactivity_timeout, 5);
  EXPECT_EQ(config.page_duration, 20);
  // A PC text attribute: the background, blue (1), in the high four bits and bright yellow (14,
  // hex E) in the low four make 0x1E.
  EXPECT_EQ(config.colours.at("CHATUSERCOLOUR"), 0x1E);
  EXPECT_EQ(config.personality, "Standard");
  EXPECT_TRUE(config.no_fossil && config.local_mode && config.no_fifo);
  EXPECT_EQ(config.port_address, 0x3F8u);
  EXPECT_EQ(config.port_irq, 4);
  EXPECT_EQ(config.receive_buffer, 2048);
  EXPECT_EQ(config.transmit_buffer, 1024);
  EXPECT_EQ(config.fifo_trigger_size, 14);
  EXPECT_EQ(config.drop_file, "door.sys");
  EXPECT_EQ(config.telnet, 0);
}

TEST_F(ConfigFile, LaterLinesOverrideAndKeywordsMatchInAnyCase) {
  read("node 3\nNODE 5\nsystemname First\nSYSTEMNAME Second\n");
  EXPECT_EQ(config.node, 5);
  EXPECT_EQ(config.system_name, "Second");
}

TEST_F(ConfigFile, KeywordIsComparedByItsFirst32Characters) {
  // Two spellings that differ only after the 32nd character are the same keyword.
  const std::string stem = "PopupMenuHighlightColourAndMore!";  // 32 characters
  Lines seen = read(stem + "One 30\n" + stem + "Two 40\n");
  const std::string keyword = "POPUPMENUHIGHLIGHTCOLOURANDMORE!";
  // Both lines still reach the handler, one call each and in file order; repeats are not merged.
  EXPECT_EQ(seen, (Lines{{keyword, "30"}, {keyword, "40"}}));
}

TEST_F(ConfigFile, LongLineGoesOnAsTheNextLine) {
  // 256 characters make one line; what follows is read as a line of its own.
  std::string first = "SystemName " + std::string(256 - 11, 'a');
  // "SystemName " is 11 characters, so the 245 that follow fill the line to exactly 256. No
  // newline comes before MOVES, yet it must start a fresh line.
  Lines seen = read(first + "MOVES 12\nNODE 4\n");
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].second, std::string(245, 'a'));
  EXPECT_EQ(seen[1], (std::pair<std::string, std::string>{"MOVES", "12"}));
  EXPECT_EQ(config.node, 4);
}

TEST_F(ConfigFile, DosDirectoryIsDroppedWhenTheFullNameIsMissing) {
  write("NOCTRA02.CFG", "Node 9\n");
  // Where a backslash is no path separator, each of these is one odd file name inside dir_. The
  // reader then has to retry with what follows the last backslash or the drive colon. A null
  // handler is allowed, and the kit's keywords are still applied.
  for (const char* name : {"C:\\BBS\\NOCTRA02.CFG", "D:NOCTRA02.CFG"}) {
    KitConfig fresh;
    EXPECT_TRUE(read_config_file(dir_ / name, fresh, nullptr)) << name;
    EXPECT_EQ(fresh.node, 9) << name;
  }
}

TEST_F(ConfigFile, MissingFileKeepsDefaultsAndNeverCallsTheHandler) {
  int calls = 0;
  // The second name also exercises the retry without its DOS directory, which must fail as well.
  for (const char* name : {"NOCTRA09.CFG", "C:\\BBS\\NOCTRA09.CFG"}) {
    EXPECT_FALSE(read_config_file(dir_ / name, config,
                                  [&](const auto&, const auto&, const auto&) { ++calls; }));
  }
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(config.node, -1);
  EXPECT_EQ(config.inactivity_timeout, 200);
  EXPECT_EQ(config.log_file_name, "DOOR.LOG");
}

}  // namespace
}  // namespace kit
