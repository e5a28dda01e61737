/*
 * Checks the drop file parsers one by one and then the choice among several files in a directory.
 * The first tests feed fixture files or short texts straight to a parser and compare the session,
 * the result's node and the refusal messages. The DropDir tests write files under a temporary
 * directory and go through read_drop_file, telling the files apart by the caller's name planted in
 * each. NewestDropFile adds control over the files' write times, which decide the order of trying.
 */
#include "kit/drop_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kit {
namespace {

using ::testing::HasSubstr;

// Binary mode keeps the CR LF pairs and control bytes that the parsers have to cope with. The
// check is an EXPECT because ASSERT cannot be used in a function that returns a value; a missing
// fixture is reported by name and the test goes on with an empty text.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(NOCTRA_FIXTURES) + "/drop/" + name, std::ios::binary);
  EXPECT_TRUE(in.is_open()) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What a caller's file should give; fields the format does not carry keep the
// session's starting values (the board name "before", 60 minutes, 24 lines).
struct Expected {
  // The tables fill this by position, so a new field belongs at the end with a default, or each
  // row has to change. A node of 0 stands for a format that names none, as in DropFileResult.
  std::string name;
  int node;
  int32_t speed;
  int port;
  int minutes;
  int lines;
  bool ansi, avatar, rip;
  std::string birth = "";
  std::string board = "before";
};

struct Case {
  const char* file;
  DropParser parse;
  Expected want;
};

const Case kCallers[] = {
    {"door_sys_remote_ansi.sys",
     parse_door_sys,
     {"Jane Doe", 3, 38400, 1, 45, 25, true, false, false, "02-07-72"}},
    {"door_sys_local.sys",
     parse_door_sys,
     {"Jane Doe", 3, 0, 0, 10, 25, true, false, false, "02-07-72"}},
    {"door_sys_rip.sys",
     parse_door_sys,
     {"Jane Doe", 3, 38400, 1, 45, 43, true, false, true, "02-07-72"}},
    {"door_sys_short.sys", parse_door_sys, {"Jane Doe", 3, 38400, 1, 60, 24, false, false, false}},
    {"door_sys_unlimited.sys",
     parse_door_sys,
     {"Jane Doe", 3, 38400, 1, 32767, 25, true, false, false, "02-07-72"}},
    {"door32_telnet.sys", parse_door32_sys, {"Jane Doe", 6, 115200, 0, 40, 24, true, false, false}},
    {"door32_local.sys", parse_door32_sys, {"Jane Doe", 2, 0, 0, 40, 24, true, false, false}},
    {"door32_rip.sys", parse_door32_sys, {"Jane Doe", 6, 115200, 0, 40, 24, true, false, true}},
    {"door32_avatar.sys", parse_door32_sys, {"Jane Doe", 6, 57600, 0, 40, 24, true, true, false}},
    {"dorinfo_remote.def",
     parse_dorinfo,
     {"JANE DOE", 0, 19200, 0, 33, 24, true, false, false, "", "The Rainy City"}},
    {"dorinfo_local.def",
     parse_dorinfo,
     {"JANE DOE", 0, 0, 0, 33, 24, false, false, false, "", "The Rainy City"}},
    {"dorinfo_same_names.def",
     parse_dorinfo,
     {"Rainwalker", 0, 19200, 0, 33, 24, true, false, false, "", "The Rainy City"}},
    {"dorinfo_short.def",
     parse_dorinfo,
     {"JANE", 0, 19200, 0, 60, 24, false, false, false, "", "The Rainy City"}},
    {"chain_remote.txt",
     parse_chain_txt,
     {"Jane Doe", 0, 38400, 1, 45, 25, true, false, false, "", "The Rainy City"}},
    {"chain_local.txt",
     parse_chain_txt,
     {"Jane Doe", 0, 0, 1, 10, 25, false, false, false, "", "The Rainy City"}},
    {"sfdoors_remote.dat",
     parse_sfdoors_dat,
     {"Jane Doe", 0, 38400, 1, 45, 24, true, false, false}},
    {"sfdoors_local.dat", parse_sfdoors_dat, {"Jane Doe", 0, 0, 1, 45, 24, false, false, false}},
    {"callinfo_remote.bbs",
     parse_callinfo_bbs,
     {"Jane Doe", 0, 19200, 0, 45, 24, true, false, false}},
    {"callinfo_local.bbs", parse_callinfo_bbs, {"Jane Doe", 0, 0, 0, 45, 24, false, false, false}},
};

// The board name set here shows whether a parser replaced it. The minutes and lines repeat
// DoorSession's defaults, spelled out so that the tables do not depend on them.
DoorSession starting_session() {
  DoorSession s;
  s.board_name = "before";
  s.minutes_left = 60;
  s.screen_lines = 24;
  return s;
}

// Reads the fixture with parse and checks what it should give; the session it gave.
DoorSession expect_facts(const char* file, DropParser parse, const Expected& e) {
  SCOPED_TRACE(file);
  DoorSession s = starting_session();
  // The empty options must be written out: default arguments do not apply to a call through a
  // DropParser pointer.
  const DropFileResult r = parse(fixture(file), s, {});
  EXPECT_TRUE(r.ok) << r.message;
  EXPECT_EQ(s.caller_name, e.name);
  EXPECT_EQ(r.node, e.node);
  EXPECT_EQ(s.connect_speed, e.speed);
  EXPECT_EQ(s.serial_port, e.port);
  EXPECT_EQ(s.minutes_left, e.minutes);
  EXPECT_EQ(s.screen_lines, e.lines);
  EXPECT_EQ(s.ansi_on, e.ansi);
  EXPECT_EQ(s.avatar_on, e.avatar);
  EXPECT_EQ(s.rip_on, e.rip);
  EXPECT_EQ(s.caller_birth_date, e.birth);
  EXPECT_EQ(s.board_name, e.board);
  return s;
}

TEST(DropFileFormats, EachCallerFileGivesTheSessionFacts) {
  for (const Case& c : kCallers) expect_facts(c.file, c.parse, c.want);
}

// Files as the BBS packages write them (tests/fixtures/drop/README.md), where they go
// beyond the published layouts: local or remote, the time left, the node, the lines.
TEST(DropFileFormats, FilesAsTheBbsPackagesWriteThem) {
  // Adds the facts about the line that Expected lacks. The defaults are DoorSession's own, so rows
  // of formats other than DOOR32.SYS can leave them out.
  struct Package {
    const char* file;
    DropParser parse;
    Expected want;
    int comm_type = -1;
    int comm_handle = -1;
    std::string bbs = "";
  };
  // Comm type 0 alone does not mean a local caller: the Synchronet row has it with speed 38400 and
  // the Mystic row with speed 0, and both values must come through untouched. The ENiGMA row has
  // type 2 with handle -1, a socket call whose file names no usable descriptor.
  const Package packages[] = {
      // Synchronet's Standard I/O: comm type 0 for a remote caller on stdin and stdout.
      {"door32_synchronet_stdio.sys",
       parse_door32_sys,
       {"Jane Doe", 3, 38400, 0, 45, 24, true, false, false},
       0,
       -1,
       "Synchronet BBS for Linux  Version 3.22a"},
      {"door32_synchronet_socket.sys",
       parse_door32_sys,
       {"Jane Doe", 3, 38400, 0, 45, 24, true, false, false},
       2,
       5,
       "Synchronet BBS for Linux  Version 3.22a"},
      // Mystic's (and the layout's) comm type 0: the sysop at the console.
      {"door32_mystic_local.sys",
       parse_door32_sys,
       {"Jane Doe", 1, 0, 0, 45, 24, true, false, false},
       0,
       -1,
       "Mystic BBS v1.12 A48"},
      {"door32_enigma_stdio.sys",
       parse_door32_sys,
       {"Jane Doe", 3, 115200, 0, 45, 24, true, false, false},
       2,
       -1,
       "ENiGMA 1/2 v0.0.14-beta"},
      // WWIV 5 writes comm type 0 for every call and counts the time left in seconds;
      // only its keyboard logon has no speed.
      {"door32_wwiv_remote.sys",
       parse_door32_sys,
       {"Jane Doe", 3, 38400, 0, 45, 24, true, false, false},
       0,
       -1,
       "WWIV 5.9"},
      {"door32_wwiv_local.sys",
       parse_door32_sys,
       {"Jane Doe", 1, 0, 0, 45, 24, true, false, false},
       0,
       -1,
       "WWIV 5.9"},
      {"door32_magicka.sys",
       parse_door32_sys,
       {"Jane Doe", 3, 38400, 0, 45, 24, true, false, false},
       2,
       4,
       "Magicka 0.9"},
      // "KB" for the speed: WWIV's sysop at the keyboard.
      {"chain_wwiv_keyboard.txt",
       parse_chain_txt,
       {"Jane Doe", 0, 0, 1, 10, 25, false, false, false, "", "The Rainy City"}},
      {"sfdoors_synchronet.dat",
       parse_sfdoors_dat,
       {"Jane Doe", 4, 38400, 0, 45, 24, true, false, false}},
      // Code 6, a speed the published table does not have: remote, the speed assumed.
      {"callinfo_synchronet.bbs",
       parse_callinfo_bbs,
       {"Jane Doe", 4, 38400, 0, 45, 40, true, false, false, "02-07-72"}},
  };
  for (const Package& c : packages) {
    const DoorSession s = expect_facts(c.file, c.parse, c.want);
    EXPECT_EQ(s.comm_type, c.comm_type) << c.file;
    EXPECT_EQ(s.comm_handle, c.comm_handle) << c.file;
    EXPECT_EQ(s.bbs_software, c.bbs) << c.file;
    // Each of these files has its terminal line, so a later probe without an answer must not undo
    // what it said.
    EXPECT_TRUE(s.terminal_known) << c.file;
  }
}

TEST(DropFileFormats, CallinfoSpeedCodes) {
  struct Code {
    const char* code;
    int32_t speed;  // 0: the local console
  };
  // The published table, then codes of later BBSes (Synchronet's 6 and 7) and others:
  // a remote caller whose speed is not known.
  const Code codes[] = {{"0", 2400}, {"1", 300},   {"2", 1200},  {"3", 9600},  {"4", 19200},
                        {"5", 0},    {"6", 38400}, {"7", 38400}, {"12", 38400}};
  for (const Code& c : codes) {
    std::string text = fixture("callinfo_remote.bbs");
    // The search string starts with CR LF, so adding 2 lands on the 4 itself, and one character is
    // replaced by a code of one or two. The fixture must keep its CR LF endings and have the speed
    // code as its first line holding only a 4.
    text.replace(text.find("\r\n4\r\n") + 2, 1, c.code);
    DoorSession s;
    const DropFileResult r = parse_callinfo_bbs(text, s);
    // Stops at the first refusal, since the speed of a refused file says nothing.
    ASSERT_TRUE(r.ok) << c.code << ": " << r.message;
    EXPECT_EQ(s.connect_speed, c.speed) << c.code;
  }
}

TEST(DropFileFormats, TheTerminalIsKnownOnlyWhereTheFileHasItsLine) {
  struct Case {
    std::string text;
    DropParser parse;
    bool known;
  };
  // The second row has nine lines and stops at the 40 minutes left, just before the terminal line.
  // The short files are still accepted; only terminal_known tells that their terminal flags are
  // defaults and not the BBS's word.
  const Case cases[] = {
      {fixture("door32_telnet.sys"), parse_door32_sys, true},
      {"2\n7\n115200\nBBS\n1\nJane Doe\nJD\n90\n40\n", parse_door32_sys, false},
      {fixture("door_sys_remote_ansi.sys"), parse_door_sys, true},
      {fixture("door_sys_short.sys"), parse_door_sys, false},
      {fixture("dorinfo_remote.def"), parse_dorinfo, true},
      {fixture("dorinfo_short.def"), parse_dorinfo, false},
  };
  for (const Case& c : cases) {
    DoorSession s;
    ASSERT_TRUE(c.parse(c.text, s, {}).ok) << c.text;
    EXPECT_EQ(s.terminal_known, c.known) << c.text;
  }
}

TEST(DropFileFormats, HandleKeywordChoosesTheHandleWhereTheFileCarriesOne) {
  // The expected facts stay empty because this test borrows only the file and parser of Case.
  const Case with_handles[] = {{"door_sys_remote_ansi.sys", parse_door_sys, {}},
                               {"door32_telnet.sys", parse_door32_sys, {}},
                               {"chain_remote.txt", parse_chain_txt, {}}};
  DropFileOptions handle;
  handle.use_handle = true;
  // Each file is parsed twice from the same starting session, so the option is the only thing that
  // can change the name.
  for (const Case& c : with_handles) {
    DoorSession real = starting_session();
    DoorSession alias = starting_session();
    ASSERT_TRUE(c.parse(fixture(c.file), real, {}).ok) << c.file;
    ASSERT_TRUE(c.parse(fixture(c.file), alias, handle).ok) << c.file;
    EXPECT_EQ(real.caller_name, "Jane Doe") << c.file;
    EXPECT_EQ(alias.caller_name, "Rainwalker") << c.file;
  }
  // A file without a handle keeps the real name under the keyword.
  DoorSession s = starting_session();
  ASSERT_TRUE(parse_dorinfo(fixture("dorinfo_remote.def"), s, handle).ok);
  EXPECT_EQ(s.caller_name, "JANE DOE");
}

TEST(DropFileFormats, Door32CommTypeAndHandle) {
  // The three fixtures cover one comm type each; the AVATAR one doubles as the serial example with
  // handle 4. For the local call the handle must be -1, so nothing can mistake it for an open
  // descriptor.
  DoorSession telnet, local, serial;
  ASSERT_TRUE(parse_door32_sys(fixture("door32_telnet.sys"), telnet).ok);
  ASSERT_TRUE(parse_door32_sys(fixture("door32_local.sys"), local).ok);
  ASSERT_TRUE(parse_door32_sys(fixture("door32_avatar.sys"), serial).ok);
  EXPECT_EQ(telnet.comm_type, 2);
  EXPECT_EQ(telnet.comm_handle, 7);
  EXPECT_EQ(local.comm_type, 0);
  EXPECT_EQ(local.comm_handle, -1);
  EXPECT_EQ(serial.comm_type, 1);
  EXPECT_EQ(serial.comm_handle, 4);
}

TEST(DropFileFormats, DorinfoGraphicsOtherThanZeroIsAnsiNeverAvatar) {
  for (const char* value : {"1", "2", "3", "9"}) {
    std::string text = fixture("dorinfo_remote.def");
    // "Lyon" and its line end are five characters, so adding 5 lands on the graphics value 2,
    // which is replaced in place.
    text.replace(text.find("Lyon\n2\n") + 5, 1, value);
    DoorSession s;
    ASSERT_TRUE(parse_dorinfo(text, s).ok) << value;
    EXPECT_TRUE(s.ansi_on) << value;
    EXPECT_FALSE(s.avatar_on || s.rip_on) << value;
  }
}

// A refusal must name the line at fault and leave the session alone. junk.sys goes through four
// parsers, and the last two rows give a sound file to the wrong parser, which has to stop at the
// first line that does not fit instead of taking over a few plausible facts.
TEST(DropFileFormats, MalformedFilesAreRefusedNamingTheLine) {
  struct Bad {
    const char* file;
    DropParser parse;
    std::string message;
  };
  const Bad cases[] = {
      {"junk.sys", parse_door_sys, "line 1: the line holds control bytes"},
      {"junk.sys", parse_door32_sys, "line 1: the line holds control bytes"},
      {"junk.sys", parse_dorinfo, "line 1: the line holds control bytes"},
      {"junk.sys", parse_chain_txt, "line 1: the line holds control bytes"},
      {"door_sys_nul_name.sys", parse_door_sys, "line 10: the line holds control bytes"},
      {"door32_escape_name.sys", parse_door32_sys, "line 6: the line holds control bytes"},
      {"door_sys_blank_name.sys", parse_door_sys, "line 10: the caller's name is empty"},
      {"door_sys_overlong.sys", parse_door_sys, "line 11: the line is longer than 255 characters"},
      {"door_sys_impossible_node.sys", parse_door_sys,
       "line 4: the node number 99999 is impossible (0 to 32767)"},
      {"door_sys_impossible_lines.sys", parse_door_sys,
       "line 21: the screen length 5000 is impossible (0 to 255)"},
      {"door_sys_negative_time.sys", parse_door_sys,
       "line 19: the minutes left -5 is impossible (0 to 999999999)"},
      {"door_sys_time_not_a_number.sys", parse_door_sys,
       "line 19: the minutes left is not a number: \"lots\""},
      {"dorinfo_remote.def", parse_door_sys, "line 2: the speed is not a number: \"Night\""},
      {"door_sys_remote_ansi.sys", parse_dorinfo, "line 5: the speed is not a number: \"Y\""},
  };
  for (const Bad& c : cases) {
    DoorSession s = starting_session();
    // Gives the name a value beforehand, so that a parser which stores it before finding the fault
    // further down is caught.
    s.caller_name = "before";
    const DropFileResult r = c.parse(fixture(c.file), s, {});
    EXPECT_FALSE(r.ok) << c.file;
    // Compares only as much as the row spells out, so a message may go on after that. The start
    // must match exactly, which pins the line number.
    EXPECT_EQ(r.message.substr(0, c.message.size()), c.message) << c.file << ": " << r.message;
    EXPECT_EQ(s.caller_name, "before") << c.file;
  }
}

TEST(DropFileFormats, FilesEndingEarlyGiveNoCaller) {
  struct Short {
    DropParser parse;
    std::string text;
    std::string message;
  };
  const Short cases[] = {
      {parse_door_sys, "COM1:\r\n38400\r\n",
       "line 10: the file ends before the caller's name (it has 2 lines)"},
      {parse_door32_sys, "", "line 6: the file ends before the caller's name (it has 0 lines)"},
      {parse_dorinfo, "BBS\nSys\nOp\n", "line 7: the file ends before the caller's first name"},
      {parse_sfdoors_dat, "7\n", "line 2: the file ends before the caller's name"},
      {parse_callinfo_bbs, "\x1a", "line 1: the file ends before the caller's name"},
  };
  for (const Short& c : cases) {
    DoorSession s;
    const DropFileResult r = c.parse(c.text, s, {});
    EXPECT_FALSE(r.ok);
    EXPECT_THAT(r.message, HasSubstr(c.message));
  }
}

// The second case needs both placeholders filled, in different spellings. The third has a plain
// "node1", which must stay although the node is 7.
TEST(DropFileFormats, BBSDirNodePlaceholder) {
  EXPECT_EQ(with_node_number("/sbbs/node{node}", 7), "/sbbs/node7");
  EXPECT_EQ(with_node_number("/bbs/{NODE}/temp{Node}", 12), "/bbs/12/temp12");
  EXPECT_EQ(with_node_number("/bbs/node1", 7), "/bbs/node1");
}

// GoogleTest builds a new object for each test, so each one starts with its own TempDir and sees
// no files of another.
class DropDir : public ::testing::Test {
 protected:
  // The stream is a temporary and closes at the end of the statement, so the text and the write
  // time are on disk before the next step reads or ages the file.
  void write(const std::string& name, const std::string& text) {
    std::filesystem::create_directories((temp_.path() / name).parent_path());
    std::ofstream(temp_.path() / name, std::ios::binary) << text;
  }
  // Replaces the first "Jane Doe" with a name of the test's choice, which later shows which file
  // was read. The DORINFO fixture has the two names on separate lines and in capitals, so it would
  // come back unchanged; tests that need a different name there edit the text themselves.
  std::string named(const std::string& fixture_name, const std::string& name) {
    std::string text = fixture(fixture_name);
    const std::size_t at = text.find("Jane Doe");
    if (at != std::string::npos) text.replace(at, 8, name);
    return text;
  }
  const std::filesystem::path& dir() const { return temp_.path(); }
  TempDir temp_;
};

// Relies on all files being written within kSameCallSeconds of each other, so that their times do
// not count and the order of drop_formats decides. Node 4 is used because its own DORINFO name
// differs from the DORINFO1.DEF fallback; with node 1 the two would be one entry.
TEST_F(DropDir, SearchOrderAndNamesInEitherCase) {
  DropFileOptions options;
  options.custom_file = "MYDROP.TXT";
  options.custom_lines = {"UserName"};
  write("mydrop.txt", "from custom\n");
  write("Door32.Sys", named("door32_telnet.sys", "From Door32"));
  write("door.sys", named("door_sys_remote_ansi.sys", "From DoorSys"));
  std::string dorinfo4 = fixture("dorinfo_remote.def");
  // The eight characters cover both name lines and the line end between them, and the replacement
  // keeps that line end, so the parser still finds a first and a last name.
  dorinfo4.replace(dorinfo4.find("JANE\nDOE"), 8, "From\nDorinfo4");
  std::string dorinfo1 = fixture("dorinfo_remote.def");
  dorinfo1.replace(dorinfo1.find("JANE\nDOE"), 8, "From\nDorinfo1");
  write("DORINFO4.DEF", dorinfo4);
  write("dorinfo1.def", dorinfo1);
  write("chain.txt", named("chain_remote.txt", "From Chain"));
  write("SFDoors.dat", named("sfdoors_remote.dat", "From Sfdoors"));
  write("CALLINFO.BBS", named("callinfo_remote.bbs", "From Callinfo"));
  // Each pair holds the caller expected next and the file as spelled on disk. The custom file says
  // "from custom" and the session is expected to have it capitalised. EXITINFO.BBS is a binary
  // record and is not written here; it appears only in the final message.
  const std::vector<std::pair<std::string, std::string>> order = {
      {"From Custom", "mydrop.txt"},     {"From Door32", "Door32.Sys"},
      {"From DoorSys", "door.sys"},      {"From Dorinfo4", "DORINFO4.DEF"},
      {"From Dorinfo1", "dorinfo1.def"}, {"From Chain", "chain.txt"},
      {"From Sfdoors", "SFDoors.dat"},   {"From Callinfo", "CALLINFO.BBS"}};
  for (const auto& [caller, file] : order) {
    DoorSession s;
    const DropFileResult r = read_drop_file(dir(), 4, s, options);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(s.caller_name, caller);
    EXPECT_EQ(r.file, dir() / file);
    // Removing the winner lets the next format in line come first on the following round; after
    // the last round the directory is empty and the failure message can be checked.
    std::filesystem::remove(dir() / file);
  }
  DoorSession s;
  const DropFileResult none = read_drop_file(dir(), 4, s, options);
  EXPECT_FALSE(none.ok);
  EXPECT_THAT(none.message,
              HasSubstr("(MYDROP.TXT, DOOR32.SYS, DOOR.SYS, DORINFO4.DEF, DORINFO1.DEF, "
                        "EXITINFO.BBS, CHAIN.TXT, SFDOORS.DAT or CALLINFO.BBS) in " +
                        dir().string()));
}

// Two files that fail in different ways stand ahead of a usable one. The first read must get past
// both without an error; once the usable one is gone, the same two faults must appear in the
// message, each with its path and line.
TEST_F(DropDir, UnusableFilesAreNamedWithTheirLineAndTheNextIsRead) {
  write("DOOR32.SYS", fixture("door32_escape_name.sys"));
  write("DOOR.SYS", fixture("door_sys_impossible_node.sys"));
  write("dorinfo1.def", fixture("dorinfo_same_names.def"));
  DoorSession s;
  DropFileResult r = read_drop_file(dir(), 1, s);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(s.caller_name, "Rainwalker");

  std::filesystem::remove(dir() / "dorinfo1.def");
  r = read_drop_file(dir(), 1, s);
  EXPECT_FALSE(r.ok);
  EXPECT_THAT(r.message, HasSubstr((dir() / "DOOR32.SYS").string() +
                                   ", line 6: the line holds control bytes"));
  EXPECT_THAT(r.message, HasSubstr((dir() / "DOOR.SYS").string() +
                                   ", line 4: the node number 99999 is impossible"));
}

TEST_F(DropDir, DorinfoUnderTheNamesBbsesGiveItFromNodeTen) {
  struct Case {
    int node;
    const char* file;  // Synchronet: the node in hexadecimal; ENiGMA: 0, then a, b ...
  };
  // The names follow from dorinfo_names: 255 is FF in hexadecimal, node 36 is 25 letters after a
  // and so z, and node 12 has to fall back on DORINFO1.DEF. The file is removed after each row, so
  // only the name under test can match.
  const Case cases[] = {{10, "DORINFO10.DEF"},  {10, "DORINFOA.DEF"}, {10, "DORINFO0.DEF"},
                        {11, "DORINFOB.DEF"},   {11, "DORINFOa.DEF"}, {36, "DORINFOz.DEF"},
                        {255, "DORINFOFF.DEF"}, {12, "DORINFO1.DEF"}, {3, "dorinfo3.def"}};
  for (const Case& c : cases) {
    write(c.file, fixture("dorinfo_remote.def"));
    DoorSession s;
    const DropFileResult r = read_drop_file(dir(), c.node, s);
    EXPECT_TRUE(r.ok) << c.node << " " << c.file << ": " << r.message;
    EXPECT_EQ(r.file, dir() / c.file);
    std::filesystem::remove(dir() / c.file);
  }
  // Another node's name is not this node's.
  write("DORINFOB.DEF", fixture("dorinfo_remote.def"));
  // DORINFOB.DEF is node 11 in hexadecimal, while node 10 looks for 10, A, 0 and 1, so it must
  // find nothing.
  DoorSession s;
  EXPECT_FALSE(read_drop_file(dir(), 10, s).ok);
  EXPECT_EQ(dorinfo_names(10), (std::vector<std::string>{"DORINFO10.DEF", "DORINFOA.DEF",
                                                         "DORINFO0.DEF", "DORINFO1.DEF"}));
}

class NewestDropFile : public DropDir {
 protected:
  // Written this long before now: a file of an earlier door on the node.
  void age(const std::string& name, std::chrono::seconds by) {
    // Moves the time back from the one the file has, which spares the tests any sleeping. It has
    // to follow write, since writing the file again would set a new time.
    const std::filesystem::path file = dir() / name;
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) - by);
  }
  DropFileResult read(DoorSession& s, const DropFileOptions& options = {}) {
    return read_drop_file(dir(), 1, s, options);
  }
};

// DOOR32.SYS comes first in the order of formats but is an hour old, so DOOR.SYS must win. The
// reason lists the files as they would be tried: now, five minutes ago, an hour ago. passed_over
// stays empty because files behind the chosen one are not opened at all.
TEST_F(NewestDropFile, AnEarlierDoorsFileGivesWayToThisCallsWhateverTheOrder) {
  write("DOOR32.SYS", named("door32_telnet.sys", "Earlier Door"));
  age("DOOR32.SYS", std::chrono::hours(1));
  write("DOOR.SYS", named("door_sys_remote_ansi.sys", "This Call"));
  write("dorinfo1.def", fixture("dorinfo_remote.def"));
  age("dorinfo1.def", std::chrono::minutes(5));
  DoorSession s;
  const DropFileResult r = read(s);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(s.caller_name, "This Call");
  EXPECT_EQ(r.chosen_because, "the newest of DOOR.SYS, dorinfo1.def, DOOR32.SYS");
  EXPECT_TRUE(r.passed_over.empty());
}

TEST_F(NewestDropFile, FilesOfOneCallAreTakenInTheDoorsOrder) {
  // Written a second apart by one BBS for one call (WWIV writes every format at once).
  write("CHAIN.TXT", named("chain_remote.txt", "From Chain"));
  // This puts the file at the edge of the window, and the moments spent writing the others may
  // push it out. The outcome is the same either way: DOOR32.SYS is about a second old, well within
  // it, and ranks before both others.
  age("CHAIN.TXT", std::chrono::seconds(kSameCallSeconds));
  write("DOOR32.SYS", named("door32_telnet.sys", "From Door32"));
  age("DOOR32.SYS", std::chrono::seconds(1));
  write("DOOR.SYS", named("door_sys_remote_ansi.sys", "From DoorSys"));
  DoorSession s;
  const DropFileResult r = read(s);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(s.caller_name, "From Door32");
}

TEST_F(NewestDropFile, AFileWhoseLineThisCallCannotUseIsPassedOverForTheNext) {
  write("DOOR32.SYS", named("door32_telnet.sys", "From Door32"));
  write("DOOR.SYS", named("door_sys_remote_ansi.sys", "From DoorSys"));
  age("DOOR.SYS", std::chrono::hours(2));
  DropFileOptions options;
  // Stands in for the check of whether a call can use the line. It refuses comm type 2, which
  // door32_telnet.sys has and DOOR.SYS does not say, so the newest file parses well and is still
  // turned down.
  options.line_problem = [](const DoorSession& s) {
    return s.comm_type == 2 ? "DOOR32.SYS names socket 7, which is no open socket of the door" : "";
  };
  DoorSession s;
  s.comm_type = -1;
  const DropFileResult r = read(s, options);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(s.caller_name, "From DoorSys");
  EXPECT_EQ(s.comm_type, -1);  // nothing of the file passed over stays in the session
  // DOOR.SYS was second in the list, index 1, hence "usable" in the reason.
  EXPECT_EQ(r.chosen_because, "the newest usable of DOOR32.SYS, DOOR.SYS");
  ASSERT_EQ(r.passed_over.size(), 1u);
  EXPECT_EQ(r.passed_over[0], (dir() / "DOOR32.SYS").string() +
                                  ", DOOR32.SYS names socket 7, which is no open socket of the "
                                  "door");

  // With nothing left to fall back on, the reason given by line_problem has to reach the final
  // message, since it is what tells the sysop why the call failed.
  std::filesystem::remove(dir() / "DOOR.SYS");
  const DropFileResult none = read(s, options);
  EXPECT_FALSE(none.ok);
  EXPECT_THAT(none.message, HasSubstr("DOOR32.SYS names socket 7, which is no open socket"));
}

// door.sys is an hour older than DOOR32.SYS and is read all the same, because only the named
// format is searched for. DORINFOA.DEF is not among the names of node 1, yet DropFile accepts it
// under any DORINFO name. The last two rows differ in where they fail: CHAIN.TXT is a known name
// with no file, NOTES.TXT is refused by its name alone.
TEST_F(NewestDropFile, DropFileReadsOnlyTheFileItNames) {
  write("DOOR32.SYS", named("door32_telnet.sys", "From Door32"));
  write("door.sys", named("door_sys_remote_ansi.sys", "From DoorSys"));
  age("door.sys", std::chrono::hours(1));
  write("DORINFOA.DEF", fixture("dorinfo_remote.def"));
  struct Case {
    const char* drop_file;
    std::string caller;  // empty: refused
    std::string message;
  };
  const Case cases[] = {
      {"DOOR.SYS", "From DoorSys", ""},
      {"dorinfoa.def", "JANE DOE", ""},
      {"CHAIN.TXT", "", "no usable door information file (CHAIN.TXT) in"},
      {"NOTES.TXT", "",
       "DropFile NOTES.TXT names no drop file the door reads (DOOR32.SYS, DOOR.SYS, "
       "DORINFO<n>.DEF, EXITINFO.BBS, CHAIN.TXT, SFDOORS.DAT, CALLINFO.BBS or the "
       "CustomFileName file)"},
  };
  for (const Case& c : cases) {
    DropFileOptions options;
    options.only_file = c.drop_file;
    DoorSession s;
    const DropFileResult r = read(s, options);
    EXPECT_EQ(r.ok, !c.caller.empty()) << c.drop_file << ": " << r.message;
    EXPECT_EQ(s.caller_name, c.caller) << c.drop_file;
    EXPECT_EQ(r.chosen_because, r.ok ? "named by DropFile" : "") << c.drop_file;
    EXPECT_THAT(r.message, HasSubstr(c.message)) << c.drop_file;
  }
}

TEST_F(DropDir, AFileTooLargeToBeADropFileIsNotRead) {
  // The size must stay above kDropFileLimit for this test to reach the limit. A parser would
  // refuse this text too, as one line of more than 255 characters, so the message is checked to
  // show that the size was the reason.
  write("DOOR.SYS", std::string(70000, 'x'));
  DoorSession s;
  const DropFileResult r = read_drop_file(dir(), 1, s);
  EXPECT_FALSE(r.ok);
  EXPECT_THAT(r.message, HasSubstr("is larger than any drop file"));
}

}  // namespace
}  // namespace kit
