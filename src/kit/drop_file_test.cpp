#include "kit/drop_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kit {
namespace {

// Lines joined with the given line end.
std::string file_of(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

std::vector<std::string> door_sys_lines() {
  std::vector<std::string> l(52, "");
  l[0] = "COM2:";
  l[1] = "38400";
  l[2] = "8";
  l[3] = "3";
  l[9] = "Jane Doe";
  l[10] = "Lyon, France";
  l[14] = "110";
  l[17] = "2730";  // seconds left: 45 minutes and a half
  l[18] = "45";
  l[19] = "GR";
  l[20] = "25";
  l[31] = "02/07/72";
  l[34] = "Night Sysop";
  return l;
}

std::vector<std::string> dorinfo_lines() {
  return {"The Rainy City",
          "Night",
          "Sysop",
          "COM1",
          "19200 BAUD,N,8,1",
          "0",
          "JANE",
          "DOE",
          "Lyon",
          "2",
          "50",
          "33",
          "-1"};
}

std::vector<std::string> door32_lines() {
  return {"2", "7", "115200", "Mystic 1.12", "12", "Jane Doe", "Nightowl", "90", "40", "1", "6"};
}

TEST(DoorSys, ReadsTheCommonLines) {
  DoorSession s;
  DropFileResult r = parse_door_sys(file_of(door_sys_lines()), s);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.node, 3);
  EXPECT_EQ(s.caller_name, "Jane Doe");
  EXPECT_EQ(s.caller_location, "Lyon, France");
  EXPECT_EQ(s.connect_speed, 38400);
  EXPECT_EQ(s.serial_port, 1);
  EXPECT_EQ(s.security_level, 110);
  EXPECT_EQ(s.minutes_left, 45);
  EXPECT_TRUE(s.ansi_on);
  EXPECT_FALSE(s.rip_on || s.avatar_on);
  EXPECT_EQ(s.screen_lines, 25);
  EXPECT_EQ(s.caller_birth_date, "02-07-72");
  EXPECT_EQ(s.sysop_name, "Night Sysop");
}

TEST(DoorSys, LineVariants) {
  struct Case {
    int line;  // 1-based
    std::string value;
    int32_t speed;
    int16_t minutes;
    bool ansi;
    bool rip;
    std::string birth;
  };
  const Case cases[] = {
      {1, "COM0:", 0, 45, true, false, "02-07-72"},     // local
      {2, "0", 38400, 45, true, false, "02-07-72"},     // remote line without a speed
      {18, "", 38400, 45, true, false, "02-07-72"},     // no seconds: the minutes line
      {18, "600", 38400, 10, true, false, "02-07-72"},  // seconds win over minutes
      {20, "NG", 38400, 45, false, false, "02-07-72"},
      {20, "7E", 38400, 45, false, false, "02-07-72"},
      {20, "rip", 38400, 45, true, true, "02-07-72"},
      {32, "12/31/1999", 38400, 45, true, false, "12-31-99"},
      {32, "13/01/72", 38400, 45, true, false, ""},
      {32, "none", 38400, 45, true, false, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = door_sys_lines();
    lines[static_cast<std::size_t>(c.line - 1)] = c.value;
    DoorSession s;
    ASSERT_TRUE(parse_door_sys(file_of(lines, "\n"), s).ok) << c.line << " " << c.value;
    EXPECT_EQ(s.connect_speed, c.speed) << c.line << " " << c.value;
    EXPECT_EQ(s.minutes_left, c.minutes) << c.line << " " << c.value;
    EXPECT_EQ(s.ansi_on, c.ansi) << c.line << " " << c.value;
    EXPECT_EQ(s.rip_on, c.rip) << c.line << " " << c.value;
    EXPECT_EQ(s.caller_birth_date, c.birth) << c.line << " " << c.value;
  }
}

TEST(DropFiles, ShortFilesKeepDefaultsForMissingLines) {
  DoorSession s;
  s.minutes_left = 60;
  s.screen_lines = 24;
  std::vector<std::string> lines = door_sys_lines();
  lines.resize(10);  // ends with the caller's name
  ASSERT_TRUE(parse_door_sys(file_of(lines), s).ok);
  EXPECT_EQ(s.caller_name, "Jane Doe");
  EXPECT_EQ(s.minutes_left, 60);
  EXPECT_EQ(s.screen_lines, 24);
  EXPECT_FALSE(s.ansi_on);
  EXPECT_EQ(s.caller_birth_date, "");
}

TEST(DropFiles, FileWithoutCallerNameIsRefusedAndChangesNothing) {
  DoorSession s;
  s.caller_name = "before";
  std::vector<std::string> door_sys = door_sys_lines();
  door_sys.resize(9);
  std::vector<std::string> door32 = door32_lines();
  door32[5] = door32[6] = "";
  EXPECT_FALSE(parse_door_sys(file_of(door_sys), s).ok);
  EXPECT_FALSE(parse_door32_sys(file_of(door32), s).ok);
  EXPECT_FALSE(parse_dorinfo("", s).ok);
  EXPECT_EQ(s.caller_name, "before");
}

TEST(DorInfo, ReadsTheThirteenLines) {
  DoorSession s;
  DropFileResult r = parse_dorinfo(file_of(dorinfo_lines(), "\n"), s);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.node, 0);
  EXPECT_EQ(s.board_name, "The Rainy City");
  EXPECT_EQ(s.sysop_name, "Night Sysop");
  EXPECT_EQ(s.serial_port, 0);
  EXPECT_EQ(s.connect_speed, 19200);
  EXPECT_EQ(s.caller_name, "JANE DOE");
  EXPECT_EQ(s.caller_location, "Lyon");
  EXPECT_TRUE(s.ansi_on && s.avatar_on);
  EXPECT_EQ(s.security_level, 50);
  EXPECT_EQ(s.minutes_left, 33);
}

TEST(DorInfo, GraphicsAndLocalLine) {
  struct Case {
    std::string graphics;
    bool ansi, avatar, rip;
  };
  const Case cases[] = {{"0", false, false, false},
                        {"1", true, false, false},
                        {"2", true, true, false},
                        {"3", true, false, true}};
  for (const Case& c : cases) {
    std::vector<std::string> lines = dorinfo_lines();
    lines[9] = c.graphics;
    lines[3] = "COM0";
    lines[4] = "0 BAUD,N,8,1";
    DoorSession s;
    ASSERT_TRUE(parse_dorinfo(file_of(lines), s).ok);
    EXPECT_EQ(s.connect_speed, 0) << c.graphics;
    EXPECT_EQ(s.ansi_on, c.ansi) << c.graphics;
    EXPECT_EQ(s.avatar_on, c.avatar) << c.graphics;
    EXPECT_EQ(s.rip_on, c.rip) << c.graphics;
  }
}

TEST(Door32Sys, ReadsCommTypeEmulationAndNode) {
  struct Case {
    std::string comm_type, emulation;
    int32_t speed;
    int socket;
    bool ansi, avatar, rip;
  };
  const Case cases[] = {
      {"2", "1", 115200, 7, true, false, false}, {"1", "0", 115200, -1, false, false, false},
      {"0", "1", 0, -1, true, false, false},     {"2", "2", 115200, 7, true, true, false},
      {"2", "3", 115200, 7, true, false, true},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = door32_lines();
    lines[0] = c.comm_type;
    lines[9] = c.emulation;
    DoorSession s;
    DropFileResult r = parse_door32_sys(file_of(lines), s);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.node, 6);
    EXPECT_EQ(s.caller_name, "Jane Doe");
    EXPECT_EQ(s.security_level, 90);
    EXPECT_EQ(s.minutes_left, 40);
    EXPECT_EQ(s.connect_speed, c.speed) << c.comm_type;
    EXPECT_EQ(s.socket_handle, c.socket) << c.comm_type;
    EXPECT_EQ(s.ansi_on, c.ansi) << c.emulation;
    EXPECT_EQ(s.avatar_on, c.avatar) << c.emulation;
    EXPECT_EQ(s.rip_on, c.rip) << c.emulation;
  }
  std::vector<std::string> alias_only = door32_lines();
  alias_only[5] = "";
  DoorSession s;
  ASSERT_TRUE(parse_door32_sys(file_of(alias_only), s).ok);
  EXPECT_EQ(s.caller_name, "Nightowl");
}

class DropDir : public ::testing::Test {
 protected:
  void write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  TempDir temp_;
  std::filesystem::path dir_ = temp_.path();
};

TEST_F(DropDir, OrderIsDoor32ThenDoorSysThenDorinfoOfTheNodeThenDorinfo1) {
  auto dorinfo_named = [&](const std::string& first) {
    std::vector<std::string> l = dorinfo_lines();
    l[6] = first;
    l[7] = "";
    return file_of(l);
  };
  std::vector<std::string> d32 = door32_lines();
  d32[5] = "From Door32";
  std::vector<std::string> ds = door_sys_lines();
  ds[9] = "From DoorSys";
  write("DORINFO1.DEF", dorinfo_named("From Dorinfo1"));
  write("DORINFO4.DEF", dorinfo_named("From Dorinfo4"));
  write("DOOR.SYS", file_of(ds));
  write("DOOR32.SYS", file_of(d32));
  const char* expected[] = {"From Door32", "From DoorSys", "From Dorinfo4", "From Dorinfo1"};
  const char* remove_next[] = {"DOOR32.SYS", "DOOR.SYS", "DORINFO4.DEF", "DORINFO1.DEF"};
  for (int i = 0; i < 4; ++i) {
    DoorSession s;
    DropFileResult r = read_drop_file(dir_, 4, s);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(s.caller_name, expected[i]);
    EXPECT_EQ(r.file, dir_ / remove_next[i]);
    std::filesystem::remove(dir_ / remove_next[i]);
  }
  DoorSession s;
  DropFileResult none = read_drop_file(dir_, 4, s);
  EXPECT_FALSE(none.ok);
  EXPECT_NE(none.message.find("DORINFO4.DEF"), std::string::npos) << none.message;
  EXPECT_NE(none.message.find(dir_.string()), std::string::npos) << none.message;
}

TEST_F(DropDir, LowerCaseNamesAndUnusableFilesAreSkipped) {
  write("DOOR32.SYS", "");  // empty: refused, the next one is read
  write("door.sys", file_of(door_sys_lines(), "\n"));
  DoorSession s;
  DropFileResult r = read_drop_file(dir_, 1, s);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(s.caller_name, "Jane Doe");
  EXPECT_EQ(r.file, dir_ / "door.sys");

  std::filesystem::remove(dir_ / "door.sys");
  DropFileResult none = read_drop_file(dir_, 1, s);
  EXPECT_FALSE(none.ok);
  EXPECT_NE(none.message.find("DOOR32.SYS: DOOR32.SYS gives no caller's name"), std::string::npos)
      << none.message;
  // Node 1's own DORINFO is DORINFO1.DEF: named once among the files looked for.
  EXPECT_NE(none.message.find("(DOOR32.SYS, DOOR.SYS or DORINFO1.DEF)"), std::string::npos)
      << none.message;
}

}  // namespace
}  // namespace kit
